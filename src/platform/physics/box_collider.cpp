/*
 * Describes the box's fields: the shared collider ones first, then its size.
 */
#include "platform/physics/box_collider.hpp"

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  describe_common(t);
  t.field("size", &BoxCollider::size, {0, 1e5});
}

}  // namespace glide::platform
