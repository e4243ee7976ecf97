#pragma once
// What the joints have in common: the two bodies, the anchor and the main axis.

#include <glm/glm.hpp>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/reflection.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigid_body.hpp"

namespace glide::platform {

namespace physics_detail {
struct JointRecord;
}

/// How a joint limits the motion between its bodies, as the simulation needs it.
struct JointLimits {
  enum class Kind { Hinge, ConeTwist };
  Kind kind = Kind::Hinge;
  glm::vec3 swing_axis{0.0F, 1.0F, 0.0F};  ///< cone twist: the first swing axis (local)
  bool use_limits = false;                 ///< hinge: whether min/max apply
  float min_angle = 0.0F;                  ///< hinge, degrees
  float max_angle = 0.0F;                  ///< hinge, degrees
  float twist_limit = 0.0F;                ///< cone twist: about `axis`, degrees either way
  float swing_limit1 = 0.0F;               ///< cone twist: about `swing_axis`, degrees either way
  float swing_limit2 = 0.0F;               ///< cone twist: about the third axis, degrees either way
};

/// Base of the joint components. A joint ties the rigid body on its own object to
/// `connected_body` (none: to a fixed point of the world) at `anchor`, with `axis` as its main
/// axis; both are in the object's local space. The relative pose of the bodies when the joint
/// enters the simulation is its rest pose, from which the limits count. A joint between two
/// kinematic bodies waits: it acts once either body is dynamic (a ragdoll made limp).
class Joint : public Component {
 public:
  /// Looking up a Joint finds a joint of any kind.
  using LookupBase = Joint;
  Joint() = default;
  ~Joint() override;
  Joint(const Joint&) = delete;
  Joint& operator=(const Joint&) = delete;
  Joint(Joint&&) = delete;
  Joint& operator=(Joint&&) = delete;

  Handle<RigidBody> connected_body;  ///< the other body; empty ties to the world
  glm::vec3 anchor{0.0F};            ///< pivot in the object's local space
  glm::vec3 axis{1.0F, 0.0F, 0.0F};  ///< main axis in the object's local space

  /// The limits of this kind of joint.
  [[nodiscard]] virtual JointLimits limits() const = 0;

  void on_enable() override;
  void on_disable() override;

 protected:
  /// Adds the fields shared by every kind to a type's table.
  template <class T>
  static void describe_common(TypeBuilder<T>& t) {
    t.field("connected_body", static_cast<Handle<RigidBody> T::*>(&T::connected_body));
    t.field("anchor", &T::anchor, {-1e5, 1e5});
    t.field("axis", &T::axis, {-1e3, 1e3});  // a direction; its length does not matter
  }

 private:
  friend class PhysicsSystem;
  friend struct PhysicsSystem::Impl;
  physics_detail::JointRecord* record_ = nullptr;
  PhysicsSystem* system_ = nullptr;
};

}  // namespace glide::platform
