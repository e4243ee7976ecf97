#pragma once
// A sphere collider.

#include "platform/physics/collider.hpp"

namespace glide::platform {

/// A sphere of `radius` around `center`; the largest axis of the object's scale applies.
class SphereCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "SphereCollider";
  static void describe(TypeBuilder<SphereCollider>& t);

  float radius = 0.5F;  ///< in the object's local units

  [[nodiscard]] ColliderShape shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
  }
};

}  // namespace glide::platform
