#include <gtest/gtest.h>

#include <fstream>

#include "../level/level_fixture.hpp"
#include "level_run.hpp"

namespace glide::testing {
namespace {

constexpr const char* kNoDrag = R"([{"frame": 5, "tap": "TitleButton"}])";

/// Level 1 played well: legs apart over the low bars, together through the gates, and the two
/// jumps taken with both skates. The steps key on the jump log lines, not on fixed frames.
constexpr const char* kGoodRun = R"([{"frame": 5, "tap": "TitleButton"},
    {"frame": 150, "press": [0.5, 0.3]}, {"frame": 152, "drag": [0.72, 0.3]},
    {"frame": 245, "drag": [0.5, 0.3]},
    {"after": "JUMP", "frames": 10, "drag": [0.72, 0.3]},
    {"after": "11", "frames": 5, "drag": [0.5, 0.3]},
    {"after": "111", "frames": 30, "drag": [0.72, 0.3]}])";

int events(const RunRecord& run, const std::string& kind) {
  int n = 0;
  for (const auto& e : run.events) {
    n += e["event"] == kind ? 1 : 0;
  }
  return n;
}

TEST(LevelOne, WithoutADragTheRiderCrashesOnTheFirstBar) {
  const RunRecord run = play_level(1, kNoDrag, 900, fresh_data_dir("nodrag"));
  EXPECT_EQ(run.count("LF"), 1) << run.summary();
  EXPECT_EQ(run.count("LC"), 0) << run.summary();
  // The crash is at the first low bar, about 24 units along.
  ASSERT_FALSE(run.log.empty());
  const auto lf = std::find_if(run.log.begin(), run.log.end(), [](const auto& l) { return l.text == "LF"; });
  EXPECT_NEAR(run.rider[lf->frame].z, 23.5F, 1.5F);
}

TEST(LevelOne, AGoodRunStraddlesSqueezesJumpsAndFinishes) {
  const RunRecord run = play_level(1, kGoodRun, 1500, fresh_data_dir("good"));
  EXPECT_EQ(run.count("LC"), 1) << run.summary();
  EXPECT_EQ(run.count("LF"), 0) << run.summary();
  EXPECT_EQ(run.count("JUMP"), 1) << "one ramp: " << run.summary();
  EXPECT_EQ(run.count("11"), 1) << "one spring pad: " << run.summary();
  EXPECT_EQ(events(run, "review"), 0) << "one level end requests no review";
}

/// Good runs of the other levels, keyed on the jump log lines like level 1's.
TEST(Levels, EachLevelCanBeFinished) {
  struct Case {
    int level;
    const char* script;
    int jumps;    // ramps taken
    int springs;  // spring pads taken
  };
  const Case cases[] = {
      {2, R"([{"frame": 5, "tap": "TitleButton"}, {"frame": 100, "press": [0.5, 0.3]},
              {"frame": 200, "drag": [0.72, 0.3]}, {"frame": 245, "drag": [0.5, 0.3]},
              {"after": "JUMP", "frames": 10, "drag": [0.72, 0.3]}, {"after": "111", "frames": 0, "drag": [0.72, 0.3]},
              {"after": "111", "frames": 40, "drag": [0.5, 0.3]}, {"frame": 800, "drag": [0.72, 0.3]}])",
       1, 1},
      // Over level 3's spring pad the legs are only as wide as the bars around it need: wider, the
      // skates catch the pad they raised right after the launch and it launches them twice.
      {3, R"([{"frame": 5, "tap": "TitleButton"}, {"frame": 60, "press": [0.5, 0.3]},
              {"frame": 80, "drag": [0.72, 0.3]}, {"frame": 175, "drag": [0.5, 0.3]},
              {"after": "111", "frames": 42, "drag": [0.64, 0.3]}, {"after": "JUMP", "frames": 0, "drag": [0.5, 0.3]},
              {"after": "111", "frames": 30, "drag": [0.72, 0.3]}])",
       2, 1},
  };
  for (const Case& c : cases) {
    const RunRecord run = play_level(c.level, c.script, 2000, fresh_data_dir("level" + std::to_string(c.level)));
    EXPECT_EQ(run.count("LC"), 1) << "level " << c.level << ": " << run.summary();
    EXPECT_EQ(run.count("LF"), 0) << "level " << c.level << ": " << run.summary();
    EXPECT_EQ(run.count("JUMP"), c.jumps) << "level " << c.level;
    EXPECT_EQ(run.count("11"), c.springs) << "level " << c.level;
  }
}

TEST(LevelOne, TimeStandsStillUntilTheTitleButton) {
  const RunRecord run = play_level(1, R"([{"frame": 60, "tap": "TitleButton"}])", 120, fresh_data_dir("title"));
  EXPECT_FLOAT_EQ(run.rider[59].z, run.rider[2].z);
  EXPECT_GT(run.rider[119].z, run.rider[59].z);
  std::vector<float> scales;
  for (const auto& e : run.events) {
    if (e["event"] == "time_scale") {
      scales.push_back(e["value"].get<float>());
    }
  }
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
  const RunRecord run = play_level(1, kNoDrag, 1800, fresh_data_dir("flat"), assets.root().string());
  EXPECT_EQ(run.count("LC"), 1) << run.summary();
  EXPECT_EQ(run.count("LF"), 0) << run.summary();
  EXPECT_EQ(events(run, "review"), 0);
}

}  // namespace
}  // namespace glide::testing
