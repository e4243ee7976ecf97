#pragma once
// A cone-twist joint: a ball joint whose swing stays in a cone and whose twist is limited, as a
// ragdoll's shoulders, hips and neck need.

#include "platform/physics/joint.hpp"

namespace glide::platform {

/// Keeps the anchor shared and limits the turn from the rest pose: twist about `axis` by
/// `twist_limit`, swing about `swing_axis` by `swing_limit1` and about the third axis by
/// `swing_limit2` (degrees either way).
class ConeTwistJoint final : public Joint {
 public:
  static constexpr const char* kTypeName = "ConeTwistJoint";
  static void describe(TypeBuilder<ConeTwistJoint>& t);

  glm::vec3 swing_axis{0.0F, 1.0F, 0.0F};  ///< local; made square to `axis`
  float twist_limit = 20.0F;               ///< degrees
  float swing_limit1 = 45.0F;              ///< degrees
  float swing_limit2 = 45.0F;              ///< degrees

  [[nodiscard]] JointLimits limits() const override {
    JointLimits l;
    l.kind = JointLimits::Kind::ConeTwist;
    l.swing_axis = swing_axis;
    l.twist_limit = twist_limit;
    l.swing_limit1 = swing_limit1;
    l.swing_limit2 = swing_limit2;
    return l;
  }
};

}  // namespace glide::platform
