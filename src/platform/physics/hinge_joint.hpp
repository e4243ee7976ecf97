#pragma once
// A hinge joint: one turning axis, optionally limited.

#include "platform/physics/joint.hpp"

namespace glide::platform {

/// Lets the body turn about `axis` only. With `use_limits`, its angle relative to the connected
/// body (from the rest pose, degrees, positive by the right-hand rule about the axis) stays in
/// [min_angle, max_angle].
class HingeJoint final : public Joint {
 public:
  static constexpr const char* kTypeName = "HingeJoint";
  static void describe(TypeBuilder<HingeJoint>& t);

  bool use_limits = false;
  float min_angle = -90.0F;  ///< degrees
  float max_angle = 90.0F;   ///< degrees

  [[nodiscard]] JointLimits limits() const override {
    JointLimits l;
    l.kind = JointLimits::Kind::Hinge;
    l.use_limits = use_limits;
    l.min_angle = min_angle;
    l.max_angle = max_angle;
    return l;
  }
};

}  // namespace glide::platform
