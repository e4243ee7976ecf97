#pragma once
// Inside the physics system: what the simulation holds for each collider, body and joint, and
// the simulation world itself. Only this module's sources include this header.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics/bullet.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/contact_tracker.hpp"
#include "platform/physics/joint.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/pose.hpp"
#include "platform/physics/rigid_body.hpp"

namespace glide::platform {
class GameObject;
}

namespace glide::platform::physics_detail {

struct BodyRecord;

/// What a simulation object stands for (its user index).
enum class SimKind : int { Collider = 1, Body = 2 };

/// Collision groups. A trigger that moves (a body carries it, or its transform was moved) gets a
/// group whose mask takes in static objects too: the default groups never pair a kinematic
/// trigger with a static collider. A trigger that no body carries and that never moved (a pad, a
/// bar, a gate) stands still like the ground: it sleeps and pairs only with what moves, never
/// with a static collider that stayed put or with another such trigger. A static collider that
/// was moved takes static triggers into its mask, so it meets them as a moving trigger would.
namespace group {
constexpr int kDynamic = 1 << 0;
constexpr int kStatic = 1 << 1;
constexpr int kKinematic = 1 << 2;
constexpr int kTrigger = 1 << 3;
constexpr int kStaticTrigger = 1 << 4;
constexpr int kAll = kDynamic | kStatic | kKinematic | kTrigger | kStaticTrigger;
/// What a static trigger pairs with: everything that moves, and static colliders whose own mask
/// says they moved (a pair needs each side's group in the other's mask).
constexpr int kStaticTriggerMask = kDynamic | kKinematic | kTrigger | kStatic;
}  // namespace group

/// One collider in the simulation.
struct ColliderRecord {
  Collider* component = nullptr;
  std::uint32_t id = 0;         ///< registration order; orders contacts and events
  bool placed = false;          ///< in the simulation (own object or part of a body)
  BodyRecord* owner = nullptr;  ///< nearest body on the object or above, as placed
  int family = 0;               ///< id of the top-most body above, 0 for none
  bool trigger = false;         ///< as placed
  bool in_body = false;         ///< a solid collider that is part of its owner's shape
  bool shape_dirty = true;      ///< fields or scale changed: build the shape again
  bool moved = false;           ///< its transform moved since it was placed first (own objects)
  std::unique_ptr<btCollisionShape> shape;
  glm::vec3 built_scale{1.0F};                ///< world scale the shape was built for
  float volume = 0.0F;                        ///< weights the centre of mass of a body
  btTransform in_body_frame;                  ///< pose relative to the owner's object (solids of a body)
  std::unique_ptr<btCollisionObject> object;  ///< own simulation object (triggers, static solids)
  ChainSnapshot chain;                        ///< transforms as last synced (own objects)
};

/// One rigid body in the simulation.
struct BodyRecord {
  RigidBody* component = nullptr;
  std::uint32_t id = 0;
  int depth = 0;           ///< number of ancestors: parents write back first
  int family = 0;          ///< id of the top-most body at or above it
  bool kinematic = false;  ///< as placed
  bool shape_dirty = true;
  bool in_world = false;
  bool active_before_step = false;
  bool velocity_written = false;  ///< a velocity was set since the last step
  btVector3 written_velocity{0, 0, 0};
  std::vector<ColliderRecord*> solids;  ///< its shape, in id order (compound child order)
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> placeholder;  ///< shape of a body without solid colliders
  btTransform com;                                ///< the simulated frame relative to the object's frame
  btTransform com_inverse;
  ChainSnapshot chain;  ///< transforms as last synced or written back
};

/// One joint in the simulation.
struct JointRecord {
  Joint* component = nullptr;
  std::uint32_t id = 0;
  bool dirty = true;    ///< bodies or frames changed: build the constraint again
  bool warned = false;  ///< a broken set-up was reported once
  BodyRecord* own = nullptr;
  BodyRecord* other = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  /// The joint frame in each body's object frame (the world's, for no connected body), fixed when
  /// the joint first met these two bodies: the rest pose survives later re-shaping of a body.
  bool frames_set = false;
  std::uint32_t frames_own_id = 0;
  std::uint32_t frames_other_id = 0;
  btTransform own_in_object;
  btTransform other_in_object;
};

inline btVector3 to_bt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion to_bt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 to_glm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline glm::quat to_glm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}
/// The simulated frame of a pose (scale is baked into the shapes, not the frame).
inline btTransform to_bt(const Pose& p) {
  return btTransform(to_bt(p.rotation), to_bt(p.position));
}
/// Where a collider's shape sits in the world: its object's pose moved by the scaled centre.
inline btTransform collider_frame(const Pose& p, const glm::vec3& center) {
  return btTransform(to_bt(p.rotation), to_bt(p.position + p.rotation * (center * p.scale)));
}

}  // namespace glide::platform::physics_detail

namespace glide::platform {

/// The simulation world and the records of everything in it.
struct PhysicsSystem::Impl {
  explicit Impl(World& w);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  Impl(Impl&&) = delete;
  Impl& operator=(Impl&&) = delete;

  // Structure (physics_structure.cpp).
  /// Places colliders, shapes bodies and builds joints after anything was added, removed or re-parented.
  void rebuild();
  [[nodiscard]] physics_detail::BodyRecord* nearest_body(const GameObject& object) const;
  void unplace(physics_detail::ColliderRecord& c);
  void place(physics_detail::ColliderRecord& c);
  void build_shape(physics_detail::ColliderRecord& c);
  void rebuild_body(physics_detail::BodyRecord& b);
  void configure_body(physics_detail::BodyRecord& b);
  void apply_kinematic(physics_detail::BodyRecord& b);
  void drop_joint_constraint(physics_detail::JointRecord& j);
  void rebuild_joint(physics_detail::JointRecord& j);
  void update_joint_enabled(physics_detail::JointRecord& j) const;
  void apply_body_gravity(physics_detail::BodyRecord& b) const;

  // Step (physics_system.cpp).
  void sync_from_transforms();
  /// The world pose of a transform during one sync: a rider's bones share most of their chain,
  /// so each ancestor's pose is worked out once per sync, with the same arithmetic as world_pose.
  [[nodiscard]] physics_detail::Pose synced_pose(const Transform& t);
  void write_back();

  World* world = nullptr;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld sim;
  std::unique_ptr<btOverlapFilterCallback> filter;
  glm::vec3 gravity{0.0F, -9.81F, 0.0F};

  std::vector<std::unique_ptr<physics_detail::ColliderRecord>> colliders;
  std::vector<std::unique_ptr<physics_detail::BodyRecord>> bodies;  ///< parents before children after a rebuild
  std::vector<std::unique_ptr<physics_detail::JointRecord>> joints;
  std::unordered_map<const GameObject*, physics_detail::BodyRecord*> body_of_object;
  /// Shapes that a body's compound may still point at until that body is shaped again.
  std::vector<std::unique_ptr<btCollisionShape>> retired_shapes;
  /// The poses worked out in the current sync, by transform.
  std::vector<std::pair<const Transform*, physics_detail::Pose>> sync_poses;
  /// Static objects moved this step: awake for one step so their pairs are looked at again.
  std::vector<btCollisionObject*> woken_statics;
  physics_detail::ContactTracker contacts;
  bool structure_dirty = false;
  std::uint32_t next_id = 1;
  double simulation_seconds = 0.0;
  /// Steps until the broadphase's trees are rebuilt whole after a change of structure, 0 for none.
  int steps_to_optimize = 0;
};

}  // namespace glide::platform
