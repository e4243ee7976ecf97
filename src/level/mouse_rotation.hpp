#pragma once
// Tilts its object by the drag of a finger while its switch is on, holding pitch and roll in
// bounds and the yaw where it started.

#include <glm/glm.hpp>

#include "platform/core/reflection.hpp"

namespace glide::level {

/// Touch-drag tilt with clamped pitch and roll and a fixed yaw.
class MouseRotation final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "MouseRotation";
  static void describe(platform::TypeBuilder<MouseRotation>& t);

  void start() override;
  void late_update() override;

 private:
  /// Lets the tests reach clamp_angle with angles the engine never reports (below 0, past 360).
  friend struct MouseRotationAccess;
  /// An angle in degrees held within [min, max], wrapping once by 360 where the bounds allow.
  static float clamp_angle(float angle, float min, float max);

 public:
  float rotation_speed = 0.0F;
  bool collided = false;

 private:
  float start_yaw_ = 0.0F;

 public:
  glm::vec2 x_clamp{-25.0F, 25.0F};
  glm::vec2 z_clamp{-25.0F, 25.0F};
};

}  // namespace glide::level
