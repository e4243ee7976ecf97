#include "platform/physics/collision_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace glide::platform::physics_detail {

namespace {

constexpr float kMinExtent = 0.001F;
/// Boxes keep their size on the faces, but their edges and corners are rounded by the margin;
/// 1 cm keeps a skate leaving a ground piece's edge close to the real edge. Thin boxes get less.
constexpr float kBoxMargin = 0.01F;
/// Hulls are grown by their margin, so it is kept small.
constexpr float kHullMargin = 0.004F;
constexpr float kPi = std::numbers::pi_v<float>;

BuiltShape box(const glm::vec3& full_size) {
  const glm::vec3 half = glm::max(glm::abs(full_size) * 0.5F, glm::vec3(kMinExtent));
  auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  // The box keeps its outer size when its margin changes; the margin must fit inside it.
  shape->setMargin(std::min(kBoxMargin, 0.5F * std::min({half.x, half.y, half.z})));
  return {std::move(shape), 8.0F * half.x * half.y * half.z};
}

}  // namespace

BuiltShape build_collision_shape(const ColliderShape& desc, const glm::vec3& scale) {
  const glm::vec3 s = glm::abs(scale);
  switch (desc.kind) {
    case ColliderShape::Kind::Box:
      return box(desc.size * s);
    case ColliderShape::Kind::Sphere: {
      const float r = std::max(std::abs(desc.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
      return {std::make_unique<btSphereShape>(r), 4.0F / 3.0F * kPi * r * r * r};
    }
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(std::abs(desc.radius) * std::max(s.x, s.z), kMinExtent);
      const float total = std::abs(desc.height) * s.y;
      const float cylinder = std::max(total - 2.0F * r, 0.0F);
      return {std::make_unique<btCapsuleShape>(r, cylinder), kPi * r * r * cylinder + 4.0F / 3.0F * kPi * r * r * r};
    }
    case ColliderShape::Kind::ConvexHull: {
      if (desc.points.empty()) {
        return box(s);
      }
      auto hull = std::make_unique<btConvexHullShape>();
      glm::vec3 lo(std::numeric_limits<float>::max());
      glm::vec3 hi(std::numeric_limits<float>::lowest());
      for (const glm::vec3& p : desc.points) {
        const glm::vec3 q = p * scale;
        hull->addPoint(btVector3(q.x, q.y, q.z), false);
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
      }
      hull->recalcLocalAabb();
      hull->optimizeConvexHull();
      hull->setMargin(kHullMargin);
      if (hull->getNumPoints() == 0) {
        return box(s);
      }
      const glm::vec3 extent = glm::max(hi - lo, glm::vec3(kMinExtent));
      return {std::move(hull), extent.x * extent.y * extent.z};
    }
  }
  return box(s);
}

}  // namespace glide::platform::physics_detail
