#pragma once
// The rigid-body physics of one world: bodies, colliders and joints stepped at the fixed step,
// and the contacts they make, reported to the components of both sides.

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/world.hpp"

namespace glide::platform {

class Collider;
class Component;
class Joint;
class RigidBody;

/// The physics of one world. Whoever sets up the world adds one
/// (`world.add_system(std::make_unique<PhysicsSystem>(world))`) and hands it to the frame loop as
/// its stepper; the physics components find it through `PhysicsSystem::of`.
///
/// One `step`:
///  1. What moved through its transform since the last step is brought there: static colliders,
///     triggers and kinematic bodies follow their transforms; a dynamic body whose transform moved
///     (its parent moved, or someone set its position) is teleported by that change and keeps its
///     velocity, so a rider under a moving carrier rides along with it.
///  2. The simulation advances once by `dt` (no sub-steps).
///  3. Dynamic bodies write their poses back to their transforms (world pose to local through the
///     parent, parents before children).
///  4. The contacts that began or ended are appended, ends before begins.
///
/// Contacts. A step reports the contacts of the poses it started from (after 1, before the bodies
/// move), which are the poses the physics-step handlers just saw. Two shapes touch when they are
/// closer than `kTouchDistance`. A trigger reports begin and end of overlap with every other enabled
/// collider, static ones included; a solid collider of a dynamic body reports collision begin and end
/// with other solid colliders; static and kinematic solids report nothing among themselves. Every
/// event goes to the collider's own object and, when it differs, to the object of the body that owns
/// it, each told about the other side (collider, object, tag); both sides are told.
///
/// Going away. A collider that is switched off, destroyed, or whose object goes inactive (and a body
/// or joint likewise) leaves the simulation at once, and its contacts are dropped WITHOUT end events,
/// on either side, like the engines our players know. A handler that counts overlaps must not wait
/// for an end from a collider that went away. Switched on again while still overlapping, it reports a
/// new begin.
///
/// Hierarchies. Colliders and bodies that have the same top-most rigid body above them (a rider,
/// its ragdoll bones and its skates) never touch one another.
///
/// Velocities. The body leaves the next step with exactly the velocity last written to it before
/// that step (whatever gravity, damping or contacts did during it), so a launch set in a
/// physics-step handler is the velocity read right after that step; from then on it moves freely.
class PhysicsSystem final : public System, public PhysicsStepper {
 public:
  /// Shapes closer than this (metres) touch, for triggers and solids alike.
  static constexpr float kTouchDistance = 0.005F;

  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;
  PhysicsSystem(PhysicsSystem&&) = delete;
  PhysicsSystem& operator=(PhysicsSystem&&) = delete;

  /// The physics of a component's world; null (and one warning per world) when none was added.
  static PhysicsSystem* of(const Component& component);

  /// Gravity in world axes, (0, -9.81, 0) unless a scene or the game sets it.
  /// Gravity of a world whose scene sets none.
  static constexpr glm::vec3 kDefaultGravity{0.0F, -9.81F, 0.0F};
  void set_gravity(const glm::vec3& gravity);
  [[nodiscard]] glm::vec3 gravity() const;

  /// Syncs moved transforms, steps by `dt`, writes poses back and appends the contact events.
  void step(float dt, std::vector<ContactEvent>& events) override;

  /// Colliders, bodies and joints now in the simulation (diagnostics, tests).
  [[nodiscard]] std::size_t collider_count() const;
  [[nodiscard]] std::size_t body_count() const;
  [[nodiscard]] std::size_t joint_count() const;
  /// Contacts (trigger overlaps and collisions) under way after the last step.
  [[nodiscard]] std::size_t contact_count() const;
  /// Seconds spent inside the simulation library's own steps so far, so that a benchmark can
  /// set a frame's cost against the physics it contains.
  [[nodiscard]] double simulation_seconds() const;

  // Called by the physics components from their enable and disable hooks and accessors.
  /// Puts a body into the simulation; the colliders below it become its own at the next step.
  void add_body(RigidBody& body);
  /// Takes a body out; its contacts are dropped without end events.
  void remove_body(RigidBody& body);
  /// Puts a collider into the simulation.
  void add_collider(Collider& collider);
  /// Takes a collider out; its contacts are dropped without end events.
  void remove_collider(Collider& collider);
  /// Rebuilds a collider's shape from its fields at the next step.
  void refresh_collider(Collider& collider);
  /// Puts a joint into the simulation (it acts once both its bodies are in).
  void add_joint(Joint& joint);
  /// Takes a joint out.
  void remove_joint(Joint& joint);
  /// Linear velocity of a body in the simulation.
  [[nodiscard]] glm::vec3 body_velocity(const RigidBody& body) const;
  /// Replaces a body's linear velocity; the body leaves the next step with exactly this velocity.
  void set_body_velocity(RigidBody& body, const glm::vec3& velocity);
  /// Switches a body between kinematic (follows its transform) and dynamic (simulated).
  void set_body_kinematic(RigidBody& body, bool kinematic);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace glide::platform
