#include "platform/loop/frame_loop.hpp"

#include "platform/scene/scene_manager.hpp"

namespace glide::platform {

void FrameLoop::run(FramePhase phase, double real_dt) {
  for (const Hook& hook : hooks_[static_cast<std::size_t>(phase)]) {
    hook(real_dt);
  }
}

Result<void> FrameLoop::run_frame(double real_dt) {
  World& w = *world_;
  w.time().start_frame();
  run(FramePhase::Input, real_dt);
  // Start-ups before the clocks: the time scale they set (a level paused behind its title page)
  // already holds for this frame's motion, physics and waits.
  w.run_starts();
  const int steps = w.time().advance(real_dt);
  run(FramePhase::Clock, real_dt);
  for (int i = 0; i < steps; ++i) {
    w.run_physics_step(physics_);
  }
  w.run_updates();
  w.run_routines_and_calls();
  run(FramePhase::Animate, real_dt);
  w.run_late_updates();
  run(FramePhase::Draw, real_dt);
  w.flush_destroyed();
  Result<void> loaded;
  if (scenes_ != nullptr) {
    loaded = scenes_->process_pending();
  }
  run(FramePhase::EndOfFrame, real_dt);
  return loaded;
}

}  // namespace glide::platform
