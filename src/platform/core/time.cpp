/*
 * Turns a frame's real duration into clock readings and a count of due physics steps, carrying the
 * unused rest over to the next call.
 */
#include "platform/core/time.hpp"

#include <algorithm>

namespace glide::platform {

int Time::advance(double real_dt) {
  real_dt = std::max(real_dt, 0.0);
  real_time_ += real_dt;
  delta_time_ = static_cast<float>(std::min(real_dt * time_scale_, static_cast<double>(kMaxFrameTime)));
  game_time_ += delta_time_;
  step_backlog_ += delta_time_;
  int steps = 0;
  while (run_out(kFixedStep - step_backlog_) && steps < kMaxStepsPerFrame) {
    step_backlog_ -= kFixedStep;
    ++steps;
  }
  if (steps == kMaxStepsPerFrame) {
    step_backlog_ = std::min(step_backlog_, static_cast<double>(kFixedStep));
  }
  // A step may fire up to kEpsilon early, which leaves the backlog just below zero.
  step_backlog_ = std::max(step_backlog_, 0.0);
  return steps;
}

}  // namespace glide::platform
