/*
 * Turns the first finger's drag into a tilt while the switch is on, then clamps pitch and roll and
 * restores the starting yaw. The clamping runs every frame after the drag, touch or not, so a
 * rotation set from elsewhere is held in bounds too.
 */
#include "level/mouse_rotation.hpp"

#include <cmath>

#include "platform/core/reflection_impl.hpp"
#include "platform/input/input_state.hpp"

namespace glide::level {

void MouseRotation::describe(platform::TypeBuilder<MouseRotation>& t) {
  t.field("rotSpeed", &MouseRotation::rotation_speed, {-1e4, 1e4});
  t.field("collided", &MouseRotation::collided);
  t.field("xClamp", &MouseRotation::x_clamp, {-3600, 3600});  // degrees
  t.field("zClamp", &MouseRotation::z_clamp, {-3600, 3600});
}

namespace {
constexpr float kPiOver180 = 0.017453292F;  // pi / 180 in single precision, applied as a plain factor
constexpr float kDragDivisor = 18.0F;

/// Shortest angular distance between two angles, in [0, 180].
float angular_distance(float a, float b) {
  // The difference is brought into [0, 360) and then folded: from 350 to 10 it is -340, which
  // becomes 20.
  float t = b - a;
  t = t - std::floor(t / 360.0F) * 360.0F;
  if (t > 180.0F) {
    t -= 360.0F;
  }
  return std::abs(t);
}

float nearer_bound(float angle, float min, float max) {
  // A tie goes to the upper bound.
  return angular_distance(angle, min) < angular_distance(angle, max) ? min : max;
}

bool inside(float angle, float min, float max) {
  // Negated tests let NaN count as inside, in step with the outside test in clamp_angle.
  return !(angle < min) && !(angle > max);
}
}  // namespace

float MouseRotation::clamp_angle(float angle, float min, float max) {
  const bool outside = angle < min || angle > max;
  if (min < 0.0F && max > 0.0F && outside) {
    // With bounds -25 and 25, 350 wraps to -10 and is kept. 40 wraps to -320, which is 65 degrees
    // from -25 but 15 from 25, so the result is 25.
    const float wrapped = angle - 360.0F;
    return inside(wrapped, min, max) ? wrapped : nearer_bound(wrapped, min, max);
  }
  if (min > 0.0F && outside) {
    const float wrapped = angle + 360.0F;
    return inside(wrapped, min, max) ? wrapped : nearer_bound(wrapped, min, max);
  }
  // In-range angles and bounds that touch 0 or lie below it get a plain clamp, with no wrapping.
  if (angle < min) {
    return min;
  }
  if (angle > max) {
    return max;
  }
  return angle;
}

void MouseRotation::start() {
  start_yaw_ = transform().world_euler().y;
}

void MouseRotation::late_update() {
  const platform::InputState* input = platform::InputState::of(world());
  if (input != nullptr && input->touch_count() > 0) {
    const platform::Touch& touch = input->touches()[0];
    if (touch.phase == platform::TouchPhase::Moved && collided) {
      const float dt = world().time().delta_time();
      // Horizontal drag turns about x and vertical drag about z. A delta of 18 at speed 100 and a
      // 0.02 s frame gives about 0.035.
      const float ax = touch.delta.x * rotation_speed / kDragDivisor * kPiOver180 * dt;
      const float az = touch.delta.y * rotation_speed / kDragDivisor * kPiOver180 * dt;
      transform().rotate_world_euler({ax, 0.0F, az});
    }
  }
  const glm::vec3 e = transform().world_euler();
  const float x = clamp_angle(e.x, x_clamp.x, x_clamp.y);
  const float z = clamp_angle(e.z, z_clamp.x, z_clamp.y);
  transform().set_world_euler({x, start_yaw_, z});
}

}  // namespace glide::level
