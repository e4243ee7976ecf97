#pragma once
// What the colliders have in common: the trigger switch, the centre offset, and the shape each
// kind describes for the simulation.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"
#include "platform/physics/physics_system.hpp"

namespace glide::platform {

namespace physics_detail {
struct ColliderRecord;
}

/// The shape a collider asks for, in its object's local units (the object's scale applies on top).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, ConvexHull };
  Kind kind = Kind::Box;
  glm::vec3 size{1.0F};           ///< box: full size along each axis
  float radius = 0.5F;            ///< sphere and capsule
  float height = 2.0F;            ///< capsule: total height along local Y, caps included
  std::vector<glm::vec3> points;  ///< convex hull: its points; empty means the unit box
};

/// Base of the collider components. A collider belongs to the nearest rigid body on its object
/// or an ancestor; with none it is static. Solid colliders of a body are its shape; triggers
/// never push anything and report overlaps. Triggers, the colliders of kinematic bodies and
/// static colliders follow their transforms. The enabled switch (and the object's active switch)
/// puts it into and out of the simulation. Switched off (or destroyed, or its object switched
/// off) while touching something, it drops those contacts without end events on either side, as
/// in the engines our players know; switched on again while still touching, it begins them anew.
///
/// The fields are read when the collider enters the simulation; after changing them at run time,
/// call `refresh()`. The object's scale is followed by itself. A solid collider on a child object
/// of its body keeps the place it had relative to the body when the body took it in; `refresh()`
/// takes the new place.
class Collider : public Component {
 public:
  /// Looking up a Collider finds a collider of any shape.
  using LookupBase = Collider;
  Collider() = default;
  ~Collider() override;
  Collider(const Collider&) = delete;
  Collider& operator=(const Collider&) = delete;
  Collider(Collider&&) = delete;
  Collider& operator=(Collider&&) = delete;

  bool trigger = false;    ///< reports overlaps instead of colliding
  glm::vec3 center{0.0F};  ///< offset of the shape in the object's local space

  /// The shape of this kind of collider.
  [[nodiscard]] virtual ColliderShape shape() const = 0;
  /// Applies field changes made while in the simulation.
  void refresh();

  void on_enable() override;
  void on_disable() override;

 protected:
  /// Adds the fields shared by every kind to a type's table.
  template <class T>
  static void describe_common(TypeBuilder<T>& t) {
    t.field("trigger", &T::trigger);
    t.field("center", &T::center, {-1e5, 1e5});
  }

 private:
  friend class PhysicsSystem;
  friend struct PhysicsSystem::Impl;
  physics_detail::ColliderRecord* record_ = nullptr;
  PhysicsSystem* system_ = nullptr;
};

}  // namespace glide::platform
