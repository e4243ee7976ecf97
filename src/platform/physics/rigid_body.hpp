#pragma once
// A rigid body: the scene object it sits on is simulated (dynamic) or moved by its transform
// (kinematic), and carries the colliders below it.

#include <glm/glm.hpp>

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"
#include "platform/physics/physics_system.hpp"

namespace glide::platform {

namespace physics_detail {
struct BodyRecord;
}

/// A rigid body. Colliders on its object and below it (down to the next body) are its shape;
/// a dynamic body is simulated and writes its pose back to its transform, a kinematic one follows
/// its transform. The centre of mass is the centre of its colliders.
///
/// The fields are read when the body enters the simulation (when it is enabled); the kinematic
/// switch and the velocity can change at any time.
class RigidBody final : public Component {
 public:
  static constexpr const char* kTypeName = "Rigidbody";
  static void describe(TypeBuilder<RigidBody>& t);

  RigidBody() = default;
  ~RigidBody() override;
  RigidBody(const RigidBody&) = delete;
  RigidBody& operator=(const RigidBody&) = delete;
  RigidBody(RigidBody&&) = delete;
  RigidBody& operator=(RigidBody&&) = delete;

  float mass = 1.0F;                ///< kilograms
  bool use_gravity = true;          ///< whether the world's gravity pulls it
  float linear_damping = 0.0F;      ///< drag per second: each step keeps 1 / (1 + drag * dt)
  float angular_damping = 0.05F;    ///< the same for spin
  glm::vec3 freeze_rotation{0.0F};  ///< 1 locks rotation about that world axis (x, y, z)

  /// Linear velocity in world axes (what the simulation has; the last write while outside it).
  [[nodiscard]] glm::vec3 velocity() const;
  /// Replaces the linear velocity: the body leaves the next physics step with exactly this velocity.
  void set_velocity(const glm::vec3& v);
  [[nodiscard]] bool kinematic() const { return kinematic_; }
  /// Kinematic: moved only through its transform. Dynamic: simulated, starting from rest.
  void set_kinematic(bool on);

  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsSystem;
  friend struct PhysicsSystem::Impl;
  bool kinematic_ = false;
  glm::vec3 velocity_{0.0F};
  physics_detail::BodyRecord* record_ = nullptr;
  PhysicsSystem* system_ = nullptr;
};

}  // namespace glide::platform
