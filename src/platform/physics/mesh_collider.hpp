#pragma once
// A convex mesh collider: the hull of a list of points (what the skates carry).

#include <vector>

#include "platform/physics/collider.hpp"

namespace glide::platform {

/// The convex hull of `points` (object-local, around `center`); with no points, the unit box, so
/// that the object's scale alone sizes it. The hull is grown by a 4 mm collision margin.
class MeshCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "MeshCollider";
  static void describe(TypeBuilder<MeshCollider>& t);

  std::vector<glm::vec3> points;  ///< hull points in the object's local space

  [[nodiscard]] ColliderShape shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::ConvexHull;
    s.points = points;
    return s;
  }
};

}  // namespace glide::platform
