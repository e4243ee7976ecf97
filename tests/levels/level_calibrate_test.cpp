#include <gtest/gtest.h>

#include <cstdlib>

#include "level_run.hpp"

namespace glide::testing {
namespace {

// Prints where the rider is, and how far apart its skates are, when level $GLIDE_CAL_LEVEL is
// played with $GLIDE_CAL_SCRIPT; used while laying levels out. Skipped unless asked for.
TEST(LevelCalibration, PrintsTheRidersTimeline) {
  const char* level = std::getenv("GLIDE_CAL_LEVEL");
  const char* script = std::getenv("GLIDE_CAL_SCRIPT");
  if (level == nullptr || script == nullptr) {
    GTEST_SKIP() << "set GLIDE_CAL_LEVEL and GLIDE_CAL_SCRIPT";
  }
  const RunRecord run = play_level(std::atoi(level), script, 4200, fresh_data_dir("cal"));
  std::string z;
  for (std::size_t f = 0; f < run.rider.size(); f += 20) {
    const float spread = run.skates[f][1].x - run.skates[f][0].x;
    z += std::to_string(f) + ":" + std::to_string(static_cast<int>(run.rider[f].z)) + "/" +
         std::to_string(static_cast<int>(spread * 100.0F)) + "cm ";
  }
  std::cout << run.summary() << "\n" << z << "\n";
}

}  // namespace
}  // namespace glide::testing
