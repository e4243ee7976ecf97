#pragma once
// Simulation shapes from what the colliders describe, with the object's scale baked in.

#include <glm/glm.hpp>
#include <memory>

#include "platform/physics/bullet.hpp"
#include "platform/physics/collider.hpp"

namespace glide::platform::physics_detail {

/// A built shape and its volume (which weights a body's centre of mass).
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  float volume = 0.0F;
};

/// The shape of `desc` at world scale `scale`. Sizes are taken as magnitudes and kept above a
/// millimetre, so a zero or negative scale still gives a usable shape.
[[nodiscard]] BuiltShape build_collision_shape(const ColliderShape& desc, const glm::vec3& scale);

}  // namespace glide::platform::physics_detail
