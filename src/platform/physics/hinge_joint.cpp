/*
 * Registers the shared joint fields, then the hinge's own, giving both angles a range of one turn
 * either way.
 */
#include "platform/physics/hinge_joint.hpp"

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void HingeJoint::describe(TypeBuilder<HingeJoint>& t) {
  describe_common(t);
  t.field("use_limits", &HingeJoint::use_limits);
  t.field("min_angle", &HingeJoint::min_angle, {-360, 360});
  t.field("max_angle", &HingeJoint::max_angle, {-360, 360});
}

}  // namespace glide::platform
