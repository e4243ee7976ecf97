#include "platform/physics/mesh_collider.hpp"

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
  describe_common(t);
  t.field("points", &MeshCollider::points, {-1e5, 1e5}, 1024);  // a hull needs few points
}

}  // namespace glide::platform
