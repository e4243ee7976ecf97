#pragma once
// A box collider.

#include "platform/physics/collider.hpp"

namespace glide::platform {

/// A box of `size` (full lengths along the object's local axes) around `center`; exact on its faces,
/// its edges and corners rounded by 1 cm (the simulation's collision margin).
class BoxCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "BoxCollider";
  static void describe(TypeBuilder<BoxCollider>& t);

  glm::vec3 size{1.0F};  ///< full size along each local axis

  [[nodiscard]] ColliderShape shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
  }
};

}  // namespace glide::platform
