/*
 * Describes the sphere's radius for reflection, after the fields that describe_common adds for
 * colliders.
 */
#include "platform/physics/sphere_collider.hpp"

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  describe_common(t);
  t.field("radius", &SphereCollider::radius, {0, 1e5});
}

}  // namespace glide::platform
