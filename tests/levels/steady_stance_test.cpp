// From level 2 on no single stance finishes a level: one drag held from just after the title to
// the end, at any spread from none to the widest the screen allows, meets a bar it cannot clear,
// a gate it does not fit or a jump it cannot take.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "level_run.hpp"
#include "services/game_strings.hpp"

namespace glide::testing {
namespace {

/// A finger pressed at `from` and moved to `to` (viewport x), then held to the end.
std::string held_drag(float from, float to) {
  nlohmann::json script = nlohmann::json::array();
  script.push_back({{"frame", 5}, {"tap", strings::kButtonTitle}});
  script.push_back({{"frame", 12}, {"press", {from, 0.3}}});
  script.push_back({{"frame", 14}, {"drag", {to, 0.3}}});
  return script.dump();
}

class SteadyStance : public ::testing::TestWithParam<int> {};

TEST_P(SteadyStance, EndsInAFailureAtEverySpread) {
  const int level = GetParam();
  // Pressed at the left edge and moved right: the legs open with the drag until 0.2 of the
  // screen, the widest pose; past it the pose stays the widest. Moved left they stay together.
  std::vector<std::pair<float, float>> drags;
  for (int i = 0; i <= 25; ++i) {
    drags.emplace_back(0.0F, 0.01F * static_cast<float>(i));
  }
  for (const float to : {0.35F, 0.5F, 0.75F, 1.0F}) {
    drags.emplace_back(0.0F, to);
  }
  drags.emplace_back(1.0F, 0.0F);
  RunSetup setup;
  setup.stop_after = strings::kLogLevelFailed;
  for (const auto& [from, to] : drags) {
    const RunRecord run = play_level(level, held_drag(from, to), 4200, fresh_data_dir("steady"), setup);
    EXPECT_EQ(run.count(strings::kLogLevelFailed), 1)
        << "level " << level << ", drag " << from << " to " << to << ": " << run.summary();
    EXPECT_EQ(run.count(strings::kLogLevelComplete), 0) << "level " << level << ", drag " << from << " to " << to;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, SteadyStance, ::testing::Range(2, kLevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return strings::kKeyLevel + std::to_string(p.param);
                         });

}  // namespace
}  // namespace glide::testing
