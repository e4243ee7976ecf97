/*
 * Describes the capsule's fields: the shared collider ones first, then radius and whole height.
 */
#include "platform/physics/capsule_collider.hpp"

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  describe_common(t);
  t.field("radius", &CapsuleCollider::radius, {0, 1e5});
  t.field("height", &CapsuleCollider::height, {0, 1e5});
}

}  // namespace glide::platform
