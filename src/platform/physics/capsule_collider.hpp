#pragma once
// A capsule collider, upright along the object's local Y.

#include "platform/physics/collider.hpp"

namespace glide::platform {

/// A capsule along local Y around `center`: `height` is the whole length, caps included (a height
/// below twice the radius gives a sphere). The object's Y scale stretches the height, the larger
/// of its X and Z scales the radius.
class CapsuleCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "CapsuleCollider";
  static void describe(TypeBuilder<CapsuleCollider>& t);

  float radius = 0.5F;  ///< of the caps and the cylinder
  float height = 2.0F;  ///< end to end along local Y

  [[nodiscard]] ColliderShape shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    return s;
  }
};

}  // namespace glide::platform
