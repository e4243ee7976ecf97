/*
 * Plays level 1 with a tap on the title button as the only input, and checks what happens without
 * a drag. On the real scene the ride must fail at the nearest obstacle bar, and the rider must not
 * move before the tap. On a flattened copy of the scene, served from a fixture asset folder, the
 * same input must reach the finish.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../level/level_fixture.hpp"
#include "level_run.hpp"
#include "services/game_strings.hpp"

namespace glide::testing {
namespace {

constexpr const char* kNoDrag = R"([{"frame": 5, "tap": "TitleButton"}])";

int events(const RunRecord& run, const std::string& kind) {
  int n = 0;
  for (const auto& e : run.events) {
    n += e["event"] == kind ? 1 : 0;
  }
  return n;
}

TEST(LevelOne, WithoutADragTheRiderCrashesOnTheFirstBar) {
  const RunRecord run = play_level(1, kNoDrag, 900, fresh_data_dir("nodrag"));
  EXPECT_EQ(run.count(strings::kLogLevelFailed), 1) << run.summary();
  EXPECT_EQ(run.count(strings::kLogLevelComplete), 0) << run.summary();
  // Legs together pass the gates; the crash is where a skate first meets a bar.
  float first_bar = 1e9F;
  const nlohmann::json scene = nlohmann::json::parse(read_text(level_scene_file(1)));
  for (const auto& o : scene["objects"]) {
    if (o.value("prefab", "") == "obstacle_bar") {
      first_bar = std::min(first_bar, o["position"][2].get<float>());
    }
  }
  // Guards the index below, since first() gives -1 when nothing was logged.
  ASSERT_GT(run.first(strings::kLogLevelFailed), 0);
  const float skate_front = run.skates[static_cast<std::size_t>(run.first(strings::kLogLevelFailed))][0].z + 0.17F;
  // The tolerance equals the offset, so with the bar at z = 40 the skate front may be anywhere
  // from 39.5 to 40.
  EXPECT_NEAR(skate_front, first_bar - 0.25F, 0.25F) << run.summary();
}

TEST(LevelOne, TimeStandsStillUntilTheTitleButton) {
  const RunRecord run = play_level(1, R"([{"frame": 60, "tap": "TitleButton"}])", 120, fresh_data_dir("title"));
  // Both frames come before the tap at frame 60, so equal positions mean no movement.
  EXPECT_FLOAT_EQ(run.rider[59].z, run.rider[2].z);
  EXPECT_GT(run.rider[119].z, run.rider[59].z);
  std::vector<float> scales;
  for (const auto& e : run.events) {
    if (e["event"] == "time_scale") {
      scales.push_back(e["value"].get<float>());
    }
  }
  // The whole list is compared, so an extra or repeated change of time scale fails too.
  EXPECT_EQ(scales, (std::vector<float>{0.0F, 1.0F}));
}

/// Level 1 without its obstacles, pads and gaps: a plain ride from the title to the end.
std::string flat_level_one() {
  const std::filesystem::path file = std::filesystem::path(GLIDE_SOURCE_DIR) / "assets/scenes/01-sunny-lane.json";
  nlohmann::json doc = nlohmann::json::parse(std::ifstream(file));
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& o : doc["objects"]) {
    const std::string prefab = o.value("prefab", "");
    if (prefab == "ground" || (prefab.empty() || prefab == "rider" || prefab == "level_ui")) {
      // One ground piece is kept, to be stretched below in place of the others.
      if (prefab != "ground" || o["name"] == "Ground 1") {
        kept.push_back(o);
      }
    }
  }
  for (auto& o : kept) {
    if (o["name"] == "Ground 1") {
      o["position"] = {0, -0.5, 100};
      o["scale"] = {6, 1, 240};
    }
  }
  doc["objects"] = kept;
  return doc.dump();
}

TEST(LevelOne, APlainRideWithoutADragReachesTheEndOnce) {
  FixtureAssets assets({{"01-flat.json", flat_level_one()}});
  RunSetup setup;
  setup.assets = assets.root().string();
  // With no stop_after the run uses all 1800 frames, 30 s, so a second completion would be
  // counted.
  const RunRecord run = play_level(1, kNoDrag, 1800, fresh_data_dir("flat"), setup);
  EXPECT_EQ(run.count(strings::kLogLevelComplete), 1) << run.summary();
  EXPECT_EQ(run.count(strings::kLogLevelFailed), 0) << run.summary();
  EXPECT_EQ(events(run, "review"), 0);
}

}  // namespace
}  // namespace glide::testing
