// A launch pad that asks for a stance, taken in the other one, launches nothing: the rider rolls
// off the edge into the gap after it and falls out of the level.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "level_run.hpp"
#include "services/game_strings.hpp"

namespace glide::testing {
namespace {

/// Path positions of a level's pieces whose prefab is one of `prefabs`, in riding order.
std::vector<std::pair<float, std::string>> pieces(int level, const std::vector<std::string>& prefabs) {
  const nlohmann::json scene = nlohmann::json::parse(read_text(level_scene_file(level)));
  std::vector<std::pair<float, std::string>> out;
  for (const auto& o : scene["objects"]) {
    const std::string prefab = o.value("prefab", "");
    if (std::find(prefabs.begin(), prefabs.end(), prefab) != prefabs.end()) {
      out.emplace_back(o["position"][2].get<float>(), prefab);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MissedLaunch, TheWrongStanceOnAPadThatAsksForOneFallsIntoTheGap) {
  struct Case {
    int level;
    const char* pad;                // the pad that asks for a stance
    std::vector<std::string> kind;  // pads that launch the same way, in riding order
    const char* launch;             // the log line of that launch
    float wrong_x;                  // where the finger goes for the other stance
  };
  const Case cases[] = {
      {3, "plank_ramp", {"jump_ramp", "plank_ramp"}, strings::kLogRampJump, 0.65F},           // legs apart on a plank
      {4, "twin_springs", {"spring_pad", "twin_springs"}, strings::kLogSpringLaunch, 0.35F},  // together between twins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + ", " + c.pad);
    const auto order = pieces(c.level, c.kind);
    const auto at = std::find_if(order.begin(), order.end(), [&](const auto& p) { return p.second == c.pad; });
    ASSERT_NE(at, order.end()) << "the level has the pad";
    const auto index = static_cast<std::size_t>(at - order.begin());

    nlohmann::json script = nlohmann::json::parse(read_text(good_run_file(c.level)));
    RunSetup setup;
    setup.stop_after = strings::kLogLevelComplete;
    const RunRecord good = play_level(c.level, script.dump(), 4200, fresh_data_dir("missed"), setup);
    const std::vector<std::uint64_t> launches = good.happening_frames(c.launch);
    ASSERT_GT(launches.size(), index) << good.summary();

    // The finger moves to the other stance just before the skates reach the pad (a ramp launches
    // as they leave it, a spring as they touch it).
    const std::uint64_t lead = std::string(c.launch) == strings::kLogRampJump ? 30 : 10;
    nlohmann::json step = {{"frame", launches[index] - lead}, {"drag", {c.wrong_x, 0.3}}};
    const auto later = std::find_if(script.begin(), script.end(), [&](const nlohmann::json& s) {
      return s.contains("frame") && s["frame"].get<std::uint64_t>() > step["frame"].get<std::uint64_t>();
    });
    script.insert(later, step);

    setup.stop_after = strings::kLogLevelFailed;
    const RunRecord missed = play_level(c.level, script.dump(), 4200, fresh_data_dir("missed"), setup);
    EXPECT_EQ(missed.count(strings::kLogLevelFailed), 1) << missed.summary();
    EXPECT_EQ(missed.count(strings::kLogLevelComplete), 0);
    EXPECT_EQ(missed.happenings(c.launch), static_cast<int>(index)) << "no launch from the pad";
    ASSERT_GT(missed.first(strings::kLogLevelFailed), 0);
    EXPECT_LT(missed.rider[static_cast<std::size_t>(missed.first(strings::kLogLevelFailed))].y, -200.0F)
        << "a fall, not a crash";
  }
}

}  // namespace
}  // namespace glide::testing
