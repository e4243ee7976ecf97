/*
 * Times a wait from the game time begin() records.
 */
#include "platform/core/routine.hpp"

#include "platform/core/world.hpp"

namespace glide::platform {

void WaitSeconds::begin(World& world) {
  start_ = world.time().game_time();
}

bool WaitSeconds::ready(World& world) {
  // Started at 10 for 2 seconds, 0.5 remain at 11.5.
  return Time::run_out(seconds_ - (world.time().game_time() - start_));
}

}  // namespace glide::platform
