/*
 * Moves an object along a Path by adding speed times frame time to a stored distance and placing
 * the object there. Starting places it once; each update then advances, clamps to the path's
 * length, places it and fires the end event on first arrival. Both steps ask for a usable path
 * first and do nothing without one.
 */
#include "platform/path/path_follower.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

void PathFollower::describe(TypeBuilder<PathFollower>& t) {
  t.field("path", &PathFollower::path_);
  t.field("speed", &PathFollower::speed_, {-1000, 1000});  // world units per second
  t.field("on_end", &PathFollower::on_end_);
  t.field("orient", &PathFollower::orient_);
}

void PathFollower::start() {
  if (const Path* p = usable_path(); p != nullptr) {
    place(*p);
  }
}

void PathFollower::update() {
  const Path* p = usable_path();
  if (p == nullptr) {
    return;
  }
  const double length = p->world_length();
  const double step = static_cast<double>(speed_) * static_cast<double>(world().time().delta_time());
  // At 9.8 on a path of length 10, a step of 0.5 lands on exactly 10, which the end test below
  // relies on. A negative speed runs back no further than 0 and leaves ended_ set, so a second
  // arrival does not fire again.
  distance_ = std::clamp(distance_ + step, 0.0, length);
  place(*p);
  if (!ended_ && distance_ >= length) {
    ended_ = true;  // before firing, so an operation that asks sees the end already reached
    on_end_.fire();
  }
}

void PathFollower::set_follow_speed(float speed) {
  if (!std::isfinite(speed)) {
    world().log().warning("PathFollower on '" + game_object().name() + "': speed " + std::to_string(speed) +
                          " is not a finite number; kept " + std::to_string(speed_));
    return;
  }
  if (speed == speed_) {
    return;
  }
  speed_ = speed;
  // Boosts, crashes and stops show in the trace, so a run can be checked from outside.
  if (world().tracing()) {
    world().record("follow_speed", {{"object", game_object().name()}, {"value", speed_}});
  }
}

double PathFollower::travelled_fraction() const {
  const Path* p = path_.get();
  if (p == nullptr || !p->valid()) {
    return 0.0;
  }
  // ended_ alone is not enough: a negative speed can carry the object back from the end, and the
  // fraction then drops below 1 again.
  if (ended_ && distance_ >= p->world_length()) {
    return 1.0;
  }
  return std::clamp(distance_ / p->world_length(), 0.0, 1.0);
}

void PathFollower::set_path(Path* path) {
  // The object itself is not moved until the next update. Clearing warned_ lets an unusable new
  // path be reported too.
  path_ = path;
  distance_ = 0.0;
  ended_ = false;
  warned_ = false;
}

Path* PathFollower::usable_path() {
  Path* p = path_.get();
  if (p != nullptr && p->valid()) {
    return p;
  }
  if (!warned_) {
    warned_ = true;
    const std::string why = p == nullptr ? "names no Path" : "its Path has no usable points";
    world().log().warning("PathFollower on '" + game_object().name() + "': field 'path': " + why);
  }
  return nullptr;
}

void PathFollower::place(const Path& path) const {
  Transform& t = transform();
  t.set_world_position(path.world_point_at(distance_));
  if (orient_) {
    const glm::vec3 dir = path.world_tangent_at(distance_);
    // Yaw is 0 along +Z and 90 along +X. The clamp below matters because rounding can push dir.y
    // just past 1, where asin gives NaN.
    const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    // A positive pitch tips +Z downward, so climbing is a negative pitch.
    const float pitch = -glm::degrees(std::asin(std::clamp(dir.y, -1.0F, 1.0F)));
    t.set_world_rotation(quat_from_euler({pitch, yaw, 0.0F}));
  }
}

}  // namespace glide::platform
