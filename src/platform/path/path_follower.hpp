#pragma once
// The "PathFollower" component: carries its object along a Path at a set speed.

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/reflection.hpp"
#include "platform/path/path.hpp"

namespace glide::platform {

/// Moves its object along a path in its per-frame step, by `speed` world units per second of
/// scaled game time, and turns it along the path (yaw and pitch from the direction of travel,
/// no roll) unless `orient` is off. Scene fields: "path" (the object carrying the Path),
/// "speed" (the starting speed), "on_end" (operations run once, in the frame the end is
/// reached) and "orient" (default true).
///
/// The follower places its object on the path's start when it starts, so the first frame
/// already shows it there. A missing or unusable path is reported once as a warning naming the
/// object and the field, and the follower then leaves its object alone.
class PathFollower final : public Component {
 public:
  static constexpr const char* kTypeName = "PathFollower";
  static void describe(TypeBuilder<PathFollower>& t);

  void start() override;
  void update() override;

  /// World units per second of scaled time; a change shows in the next move.
  [[nodiscard]] float follow_speed() const { return speed_; }
  /// Sets the speed; a non-finite value is refused with a warning and the old speed kept. A
  /// change is recorded in the trace ("follow_speed", with the object's name and the value).
  void set_follow_speed(float speed);
  /// How much of the path lies behind: 0 at the start, exactly 1 once the end is reached.
  [[nodiscard]] double travelled_fraction() const;
  /// World units travelled from the start.
  [[nodiscard]] double distance() const { return distance_; }
  /// The end has been reached (the end event has run).
  [[nodiscard]] bool reached_end() const { return ended_; }

  /// The path followed, null when unset or gone.
  [[nodiscard]] Path* path() const { return path_.get(); }
  /// Follows another path from its start; the end event may run again on it.
  void set_path(Path* path);
  [[nodiscard]] bool orient() const { return orient_; }
  void set_orient(bool on) { orient_ = on; }
  /// The operations run when the end is reached.
  [[nodiscard]] EventList& on_end() { return on_end_; }

 private:
  /// The path if it can be followed; warns once otherwise.
  Path* usable_path();
  void place(const Path& path) const;

  Handle<Path> path_;
  float speed_ = 0.0F;
  EventList on_end_;
  bool orient_ = true;
  double distance_ = 0.0;
  bool ended_ = false;
  bool warned_ = false;
};

}  // namespace glide::platform
