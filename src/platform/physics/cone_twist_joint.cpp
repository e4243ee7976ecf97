/*
 * Describes the joint's fields: the shared joint ones, then the swing axis and three limits in
 * degrees, each with a range of 0 to 180.
 */
#include "platform/physics/cone_twist_joint.hpp"

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void ConeTwistJoint::describe(TypeBuilder<ConeTwistJoint>& t) {
  describe_common(t);
  t.field("swing_axis", &ConeTwistJoint::swing_axis, {-1e3, 1e3});
  t.field("twist_limit", &ConeTwistJoint::twist_limit, {0, 180});
  t.field("swing_limit1", &ConeTwistJoint::swing_limit1, {0, 180});
  t.field("swing_limit2", &ConeTwistJoint::swing_limit2, {0, 180});
}

}  // namespace glide::platform
