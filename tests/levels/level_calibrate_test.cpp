#include <gtest/gtest.h>

#include <cstdlib>

#include "level_run.hpp"

namespace glide::testing {
namespace {

// Prints where the rider is when a level is played with $GLIDE_CAL_SCRIPT on level
// $GLIDE_CAL_LEVEL; used while laying levels out. Skipped unless asked for.
TEST(LevelCalibration, PrintsTheRidersTimeline) {
  const char* level = std::getenv("GLIDE_CAL_LEVEL");
  const char* script = std::getenv("GLIDE_CAL_SCRIPT");
  if (level == nullptr || script == nullptr) {
    GTEST_SKIP() << "set GLIDE_CAL_LEVEL and GLIDE_CAL_SCRIPT";
  }
  const RunRecord run = play_level(std::atoi(level), script, 2400, fresh_data_dir("cal"));
  std::string z;
  for (std::size_t f = 0; f < run.rider.size(); f += 20) {
    z += std::to_string(f) + ":" + std::to_string(static_cast<int>(run.rider[f].z)) + " ";
  }
  std::cout << run.summary() << "\n" << z << "\n";
}

}  // namespace
}  // namespace glide::testing
