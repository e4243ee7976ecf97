// Every level played well, the way a person plays it: its good-run script takes the rider from
// the title to the finish arch with every jump made.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "level_run.hpp"
#include "services/game_strings.hpp"

namespace glide::testing {
namespace {

/// What a level's scene says a good run goes through.
struct Course {
  int ramps = 0;    ///< ramp launches ("JUMP")
  int springs = 0;  ///< spring launches ("11")
  float arch_z = 0.0F;
};

// Counts the launch pads by prefab, so the jumps expected of a run follow the scene. arch_z stays
// 0 when no object is named Finish Arch.
Course course_of(int level) {
  const nlohmann::json scene = nlohmann::json::parse(read_text(level_scene_file(level)));
  Course c;
  for (const auto& o : scene["objects"]) {
    const std::string prefab = o.value("prefab", "");
    c.ramps += prefab == "jump_ramp" || prefab == "plank_ramp" ? 1 : 0;
    c.springs += prefab == "spring_pad" || prefab == "twin_springs" ? 1 : 0;
    if (o["name"] == "Finish Arch") {
      c.arch_z = o["position"][2].get<float>();
    }
  }
  return c;
}

/// The script with its frame numbers moved to the same moments at another frame time.
nlohmann::json at_frame_time(nlohmann::json script, double frame_time) {
  // Changes its own by-value copy, so the caller can convert the same script again for the next
  // frame time.
  for (auto& step : script) {
    if (step.contains("frame")) {
      // Frame 90 is 1.5 s in, which becomes frame 75 at 0.02 s a frame; at 1/60 s the number comes
      // back unchanged. Steps without a frame number are left as they are.
      const double seconds = step["frame"].get<double>() / 60.0;
      step["frame"] = static_cast<std::uint64_t>(std::lround(seconds / frame_time));
    }
  }
  return script;
}

class GoodRun : public ::testing::TestWithParam<int> {};

TEST_P(GoodRun, IsAScriptAPersonCouldPlay) {
  const nlohmann::json script = nlohmann::json::parse(read_text(good_run_file(GetParam())));
  ASSERT_TRUE(script.is_array());
  // Far enough back that the first move passes the gap check whatever its frame.
  long last_move = -1000;
  int moves = 0;
  for (const auto& step : script) {
    for (const char* key : {"press", "drag"}) {
      if (!step.contains(key)) {
        continue;
      }
      // Press and drag share one count and one clock, so a drag 8 frames after the press fails
      // just as two close drags do.
      ++moves;
      const long frame = step.at("frame").get<long>();
      EXPECT_GE(frame - last_move, 9) << "stance changes at least 0.15 s apart: " << step;
      last_move = frame;
      for (const auto& v : step[key]) {
        EXPECT_TRUE(v.get<float>() >= 0.0F && v.get<float>() <= 1.0F) << "within the screen: " << step;
      }
    }
    if (step.contains("release")) {
      // A release has to name the completion log line; one without "after" reads as an empty text
      // and fails.
      EXPECT_EQ(step.value("after", ""), strings::kLogLevelComplete)
          << "the finger stays on the screen to the finish: " << step;
    }
  }
  EXPECT_GE(moves, 2) << "a press and at least one change of stance";
}

TEST_P(GoodRun, FinishesOnceUnderTheArchWithEveryJumpMade) {
  const int level = GetParam();
  const Course course = course_of(level);
  const nlohmann::json script = nlohmann::json::parse(read_text(good_run_file(level)));
  // The frame numbers are a person's moments at 60 frames a second; at 50 the same moments work.
  for (const double frame_time : {1.0 / 60.0, 0.02}) {
    SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(frame_time) + " s frames");
    RunSetup setup;
    setup.frame_time = frame_time;
    setup.stop_after = strings::kLogLevelComplete;
    // Runs on for two seconds, 100 frames at 0.02 s, so that a second completion or a rider still
    // rolling shows in the checks below.
    setup.frames_after_stop = static_cast<std::uint64_t>(2.0 / frame_time);
    // The 70 s cap leaves room for the slowest accepted finish, 62 s, and the two seconds after
    // it.
    const auto frames = static_cast<std::uint64_t>(70.0 / frame_time);
    const RunRecord run = play_level(level, at_frame_time(script, frame_time).dump(), frames,
                                     fresh_data_dir("good" + std::to_string(level)), setup);
    // Must end the test on failure: with no such line first() gives -1, and the cast below would
    // index far outside the rider list.
    ASSERT_EQ(run.count(strings::kLogLevelComplete), 1) << run.summary();
    EXPECT_EQ(run.count(strings::kLogLevelFailed), 0) << run.summary();
    EXPECT_EQ(run.happenings(strings::kLogRampJump), course.ramps) << run.summary();
    EXPECT_EQ(run.happenings(strings::kLogSpringLaunch), course.springs) << run.summary();
    EXPECT_EQ(run.progress.back(), 1.0F) << "the progress bar is full";
    // play() stores one entry before frame 1, so a frame number is also its index in the rider
    // list.
    const auto lc = static_cast<std::size_t>(run.first(strings::kLogLevelComplete));
    EXPECT_NEAR(run.rider[lc].z, course.arch_z, 1.0F) << "the finish happens under the arch";
    EXPECT_NEAR(run.rider.back().z, run.rider[lc].z, 0.5F) << "and the rider stops there";
    const double seconds = static_cast<double>(lc) * frame_time;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 62.0);
  }
}

// Range leaves out its end, hence the + 1: levels 1 to 10.
INSTANTIATE_TEST_SUITE_P(Levels, GoodRun, ::testing::Range(1, kLevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return strings::kKeyLevel + std::to_string(p.param);
                         });

}  // namespace
}  // namespace glide::testing
