#pragma once
// The engine's clocks: scaled game time, the fixed physics step and real time.

#include <cstdint>

namespace glide::platform {

/// Clock state of one world. Times are seconds.
class Time {
 public:
  /// Fixed physics step in scaled seconds.
  static constexpr float kFixedStep = 0.02F;
  /// Longest scaled frame time; a longer frame is cut to this.
  static constexpr float kMaxFrameTime = 1.0F / 3.0F;
  /// At most this many physics steps run in one frame; the rest of the backlog is dropped.
  static constexpr int kMaxStepsPerFrame = 8;
  /// Waits compare against this so that sums of float steps do not fire a frame late.
  static constexpr double kEpsilon = 1e-6;

  /// Whether a countdown or wait with `left` seconds to go has run out: the one rule by which
  /// every timer of the game and the platform ends. Frame times are floats, so the time counted
  /// from them can stop a hair short of a length it covers exactly (3.5 s of 0.02 s frames); a
  /// rest within kEpsilon has run out. Keep the time left in double precision: a float keeps a
  /// rest larger than kEpsilon after a few hundred frames (3.5 s of 1/60 s frames).
  [[nodiscard]] static constexpr bool run_out(double left) { return left <= kEpsilon; }

  /// Time scale: 0 pauses game time and physics; real time runs on.
  [[nodiscard]] float time_scale() const { return time_scale_; }
  /// Frame time in scaled seconds; inside a physics step or contact handler, the fixed step.
  [[nodiscard]] float delta_time() const { return in_fixed_step_ ? kFixedStep : delta_time_; }
  /// Real seconds since start-up; runs while the time scale is 0.
  [[nodiscard]] double real_time() const { return real_time_; }
  /// Scaled seconds since start-up.
  [[nodiscard]] double game_time() const { return game_time_; }
  /// Number of the current frame, from 1; 0 before the first frame.
  [[nodiscard]] std::uint64_t frame() const { return frame_; }
  [[nodiscard]] bool in_fixed_step() const { return in_fixed_step_; }

  /// Opens the next frame: from here on everything the frame does carries its number.
  void start_frame() { ++frame_; }
  /// Advances the clocks by `real_dt` real seconds at the current time scale; returns the
  /// physics steps due.
  int advance(double real_dt);
  /// Opens the next frame and advances its clocks at once, for code that drives a world by hand.
  int begin_frame(double real_dt) {
    start_frame();
    return advance(real_dt);
  }
  void set_time_scale(float scale) { time_scale_ = scale < 0.0F ? 0.0F : scale; }
  void set_in_fixed_step(bool on) { in_fixed_step_ = on; }

 private:
  float time_scale_ = 1.0F;
  float delta_time_ = 0.0F;
  double real_time_ = 0.0;
  double game_time_ = 0.0;
  double step_backlog_ = 0.0;
  std::uint64_t frame_ = 0;
  bool in_fixed_step_ = false;
};

}  // namespace glide::platform
