// The structure of the simulation: which body owns which collider, the shapes of the bodies, and
// the joints between them. Rebuilt only when something was added, removed or re-parented.

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/physics/collision_shapes.hpp"
#include "platform/physics/physics_impl.hpp"

namespace glide::platform {

using physics_detail::BodyRecord;
using physics_detail::collider_frame;
using physics_detail::ColliderRecord;
using physics_detail::JointRecord;
using physics_detail::Pose;
using physics_detail::SimKind;
using physics_detail::to_bt;
using physics_detail::world_pose;
namespace group = physics_detail::group;

namespace {

/// Pairs what the groups allow, and never two things under the same top-most body: a rider's
/// capsule, its ragdoll bones and its skates never touch one another.
class FamilyFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
      return false;
    }
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int family = a->getUserIndex2();
    return family <= 0 || family != b->getUserIndex2();
  }
};

/// Drag as the engines our players know it (each step keeps 1 / (1 + drag * dt)) in the
/// simulation's terms (the share of velocity lost per second, applied as (1 - d)^dt).
float damping_from_drag(float drag) {
  if (!(drag > 0.0F)) {
    return 0.0F;
  }
  const float dt = Time::kFixedStep;
  const float keep_per_step = 1.0F / (1.0F + drag * dt);
  return std::clamp(1.0F - std::pow(keep_per_step, 1.0F / dt), 0.0F, 1.0F);
}

int depth_of(const GameObject& object) {
  int depth = 0;
  for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
    ++depth;
  }
  return depth;
}

glm::vec3 any_perpendicular(const glm::vec3& v) {
  const glm::vec3 other = std::abs(v.x) < 0.9F ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, other));
}

btMatrix3x3 from_columns(const glm::vec3& c0, const glm::vec3& c1, const glm::vec3& c2) {
  return {c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z};
}

std::string where(const Component& c) {
  return "'" + c.game_object().name() + "' " + c.type().name;
}

// Bullet keeps pools of contact manifolds and pair algorithms and writes through every element
// when it makes them: at its default 4,096 of each that was 3 ms of the game's start. The longest
// level peaks at about 120 manifolds; a pair beyond the pool is still served, from the heap.
btDefaultCollisionConstructionInfo pool_sizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

}  // namespace

PhysicsSystem::Impl::Impl(World& w)
    : world(&w),
      configuration(pool_sizes()),
      dispatcher(&configuration),
      sim(&dispatcher, &broadphase, &solver, &configuration),
      filter(std::make_unique<FamilyFilter>()) {
  // One breaking distance for every pair, so that "touching" means the same for big and small shapes.
  dispatcher.setDispatcherFlags(0);
  // Static objects sleep; the ones that move are woken for the step (see sync_from_transforms).
  sim.setForceUpdateAllAabbs(false);
  sim.getPairCache()->setOverlapFilterCallback(filter.get());
  sim.setGravity(to_bt(gravity));
}

PhysicsSystem::Impl::~Impl() {
  // The simulation world must let go of everything before the records die.
  for (auto& j : joints) {
    drop_joint_constraint(*j);
    j->component->record_ = nullptr;
    j->component->system_ = nullptr;
  }
  for (auto& b : bodies) {
    if (b->in_world) {
      sim.removeRigidBody(b->body.get());
    }
    b->component->record_ = nullptr;
    b->component->system_ = nullptr;
  }
  for (auto& c : colliders) {
    if (c->placed && !c->in_body && c->object) {
      sim.removeCollisionObject(c->object.get());
    }
    c->component->record_ = nullptr;
    c->component->system_ = nullptr;
  }
}

BodyRecord* PhysicsSystem::Impl::nearest_body(const GameObject& object) const {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (auto it = body_of_object.find(&t->game_object()); it != body_of_object.end()) {
      return it->second;
    }
  }
  return nullptr;
}

void PhysicsSystem::Impl::rebuild() {
  structure_dirty = false;
  // The broadphase moves objects that stay still into a tree of their own a step or two after
  // they arrive, one insertion at a time; once they are there, that tree is rebuilt whole.
  steps_to_optimize = 3;
  for (auto& b : bodies) {
    const GameObject& o = b->component->game_object();
    b->depth = depth_of(o);
    int family = static_cast<int>(b->id);
    for (const Transform* t = o.transform().parent(); t != nullptr; t = t->parent()) {
      if (auto it = body_of_object.find(&t->game_object()); it != body_of_object.end()) {
        family = static_cast<int>(it->second->id);
      }
    }
    if (family != b->family) {
      b->family = family;
      b->shape_dirty = true;  // re-entering the world refreshes its pairs under the new family
    }
  }
  std::stable_sort(bodies.begin(), bodies.end(), [](const auto& x, const auto& y) { return x->depth < y->depth; });

  for (auto& c : colliders) {
    BodyRecord* owner = nearest_body(c->component->game_object());
    const int family = owner != nullptr ? owner->family : 0;
    const bool trigger = c->component->trigger;
    const bool in_body = owner != nullptr && !trigger;
    // A trigger's owner decides its group too (carried or static), so a change places it again.
    if (c->placed && owner == c->owner && family == c->family && trigger == c->trigger && in_body == c->in_body &&
        !c->shape_dirty) {
      continue;
    }
    unplace(*c);
    c->owner = owner;
    c->family = family;
    c->trigger = trigger;
    c->in_body = in_body;
    if (c->shape_dirty) {
      build_shape(*c);
    }
    place(*c);
  }
  for (auto& b : bodies) {
    if (b->shape_dirty) {
      rebuild_body(*b);
    }
  }
  for (auto& j : joints) {
    if (j->dirty) {
      rebuild_joint(*j);
    }
  }
  retired_shapes.clear();
}

void PhysicsSystem::Impl::unplace(ColliderRecord& c) {
  if (!c.placed) {
    return;
  }
  if (c.in_body) {
    if (c.owner != nullptr) {
      std::erase(c.owner->solids, &c);
      c.owner->shape_dirty = true;
    }
  } else if (c.object) {
    sim.removeCollisionObject(c.object.get());
  }
  c.placed = false;
}

void PhysicsSystem::Impl::place(ColliderRecord& c) {
  if (c.in_body) {
    auto& solids = c.owner->solids;
    solids.insert(std::upper_bound(solids.begin(), solids.end(), &c,
                                   [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; }),
                  &c);
    c.owner->shape_dirty = true;
    c.placed = true;
    return;
  }
  if (!c.object) {
    c.object = std::make_unique<btCollisionObject>();
  }
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  const Transform& t = c.component->transform();
  const btTransform frame = collider_frame(world_pose(t), c.component->center);
  c.chain.take(t);
  o.setWorldTransform(frame);
  o.setInterpolationWorldTransform(frame);
  o.setUserPointer(&c);
  o.setUserIndex(static_cast<int>(SimKind::Collider));
  o.setUserIndex2(c.family);
  if (c.trigger && (c.owner != nullptr || c.moved)) {
    // Kinematic in the simulation's eyes: it moves, pushes nothing and never sleeps.
    o.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    sim.addCollisionObject(&o, group::kTrigger, group::kAll);
    o.forceActivationState(DISABLE_DEACTIVATION);
  } else if (c.trigger) {
    // No body carries it: static, asleep until moved, and tested only against what moves.
    o.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
    sim.addCollisionObject(&o, group::kStaticTrigger, group::kStaticTriggerMask);
    o.forceActivationState(ISLAND_SLEEPING);
  } else {
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    sim.addCollisionObject(&o, group::kStatic,
                           group::kDynamic | group::kTrigger | (c.moved ? group::kStaticTrigger : 0));
    o.forceActivationState(ISLAND_SLEEPING);
  }
  c.placed = true;
}

void PhysicsSystem::Impl::build_shape(ColliderRecord& c) {
  const Pose p = world_pose(c.component->transform());
  physics_detail::BuiltShape built = physics_detail::build_collision_shape(c.component->shape(), p.scale);
  if (c.shape) {
    retired_shapes.push_back(std::move(c.shape));
  }
  c.shape = std::move(built.shape);
  c.volume = built.volume;
  c.built_scale = p.scale;
  c.shape_dirty = false;
}

void PhysicsSystem::Impl::rebuild_body(BodyRecord& b) {
  for (auto& j : joints) {
    if (j->own == &b || j->other == &b) {
      drop_joint_constraint(*j);
      j->dirty = true;
    }
  }
  const bool existed = b.body != nullptr;
  btVector3 linear = to_bt(b.component->velocity_);
  btVector3 angular(0, 0, 0);
  if (existed) {
    linear = b.body->getLinearVelocity();
    angular = b.body->getAngularVelocity();
    if (b.in_world) {
      sim.removeRigidBody(b.body.get());
      b.in_world = false;
    }
  }
  const Transform& t = b.component->transform();
  const btTransform object_frame = to_bt(world_pose(t));
  const btTransform object_inverse = object_frame.inverse();
  for (ColliderRecord* s : b.solids) {
    s->in_body_frame = object_inverse * collider_frame(world_pose(s->component->transform()), s->component->center);
  }

  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCompoundShape> old_compound = std::move(b.compound);
  if (b.solids.empty()) {
    if (!b.placeholder) {
      b.placeholder = std::make_unique<btSphereShape>(0.05F);
    }
    shape = b.placeholder.get();
    b.com.setIdentity();
  } else if (b.solids.size() == 1) {
    // One collider: simulate its own shape in its own frame, which is also its centre of mass.
    shape = b.solids.front()->shape.get();
    b.com = b.solids.front()->in_body_frame;
  } else {
    btVector3 centre(0, 0, 0);
    btScalar total = 0;
    for (const ColliderRecord* s : b.solids) {
      const btScalar weight = std::max(s->volume, 1e-9F);
      centre += s->in_body_frame.getOrigin() * weight;
      total += weight;
    }
    centre /= total;
    b.com = btTransform(btQuaternion::getIdentity(), centre);
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    const btTransform to_com = b.com.inverse();
    for (ColliderRecord* s : b.solids) {
      b.compound->addChildShape(to_com * s->in_body_frame, s->shape.get());
    }
    shape = b.compound.get();
  }
  b.com_inverse = b.com.inverse();
  if (!existed) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    b.body = std::make_unique<btRigidBody>(info);
  } else {
    b.body->setCollisionShape(shape);
  }
  const btTransform frame = object_frame * b.com;
  b.body->setWorldTransform(frame);
  b.body->setInterpolationWorldTransform(frame);
  b.kinematic = b.component->kinematic_;
  configure_body(b);
  if (!b.kinematic) {
    b.body->setLinearVelocity(linear);
    b.body->setAngularVelocity(angular);
  }
  b.chain.take(t);
  b.shape_dirty = false;
}

void PhysicsSystem::Impl::configure_body(BodyRecord& b) {
  RigidBody& rb = *b.component;
  btRigidBody& body = *b.body;
  const int solid = b.solids.empty() ? 0 : 1;
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    const float mass = rb.mass > 0.0F ? rb.mass : 1.0F;
    btVector3 inertia(0, 0, 0);
    body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  body.updateInertiaTensor();
  const glm::vec3 free = glm::clamp(glm::vec3(1.0F) - rb.freeze_rotation, glm::vec3(0.0F), glm::vec3(1.0F));
  body.setAngularFactor(to_bt(free));
  body.setDamping(damping_from_drag(rb.linear_damping), damping_from_drag(rb.angular_damping));
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  apply_body_gravity(b);
  body.setUserPointer(&b);
  body.setUserIndex(static_cast<int>(SimKind::Body));
  body.setUserIndex2(b.family);
  // A body without solid colliders is simulated but touches nothing.
  const int grp = b.kinematic ? group::kKinematic : group::kDynamic;
  const int mask =
      solid == 0 ? 0 : (b.kinematic ? group::kDynamic | group::kTrigger | group::kStaticTrigger : group::kAll);
  sim.addRigidBody(&body, grp, mask);
  b.in_world = true;
  if (b.kinematic) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
}

void PhysicsSystem::Impl::apply_kinematic(BodyRecord& b) {
  if (!b.in_world) {
    return;  // the next rebuild reads the switch
  }
  sim.removeRigidBody(b.body.get());
  b.in_world = false;
  b.kinematic = b.component->kinematic_;
  // Either way it starts from rest: a kinematic body has no velocity of its own, and a released
  // ragdoll drops from where its bones were.
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  configure_body(b);
  for (auto& j : joints) {
    if (j->own == &b || j->other == &b) {
      update_joint_enabled(*j);
    }
  }
}

void PhysicsSystem::Impl::apply_body_gravity(BodyRecord& b) const {
  const bool pulled = b.component->use_gravity && !b.kinematic;
  b.body->setGravity(pulled ? to_bt(gravity) : btVector3(0, 0, 0));
}

void PhysicsSystem::Impl::drop_joint_constraint(JointRecord& j) {
  if (j.constraint) {
    sim.removeConstraint(j.constraint.get());
    j.constraint.reset();
  }
}

void PhysicsSystem::Impl::update_joint_enabled(JointRecord& j) const {
  if (!j.constraint) {
    return;
  }
  const bool own_moves = j.own != nullptr && !j.own->kinematic;
  const bool other_moves = j.other != nullptr && !j.other->kinematic;
  j.constraint->setEnabled(own_moves || other_moves);
}

void PhysicsSystem::Impl::rebuild_joint(JointRecord& j) {
  drop_joint_constraint(j);
  j.dirty = false;
  Joint& joint = *j.component;
  auto own_it = body_of_object.find(&joint.game_object());
  j.own = own_it == body_of_object.end() ? nullptr : own_it->second;
  j.other = nullptr;
  if (const RigidBody* connected = joint.connected_body.get(); connected != nullptr) {
    if (connected->record_ == nullptr) {
      return;  // waits until the connected body is in the simulation
    }
    j.other = connected->record_;
  }
  if (j.own == nullptr || j.own == j.other) {
    if (!j.warned) {
      j.warned = true;
      world->log().warning(where(joint) + (j.own == nullptr ? ": no Rigidbody on its object; the joint does nothing"
                                                            : ": connects its body to itself; the joint does nothing"));
    }
    return;
  }
  if (!j.own->in_world || (j.other != nullptr && !j.other->in_world)) {
    return;
  }
  if (!j.frames_set || j.frames_own_id != j.own->id || j.frames_other_id != (j.other != nullptr ? j.other->id : 0)) {
    const Pose op = world_pose(joint.transform());
    const JointLimits lim = joint.limits();
    const glm::vec3 anchor = op.position + op.rotation * (joint.anchor * op.scale);
    glm::vec3 main = op.rotation * joint.axis;
    main = glm::length(main) > 1e-6F ? glm::normalize(main) : glm::vec3(1, 0, 0);
    glm::vec3 second =
        lim.kind == JointLimits::Kind::ConeTwist ? op.rotation * lim.swing_axis : any_perpendicular(main);
    second -= main * glm::dot(second, main);
    second = glm::length(second) > 1e-4F ? glm::normalize(second) : any_perpendicular(main);
    const glm::vec3 third = glm::cross(main, second);
    // The cone twists about its frame's X; the hinge turns about its frame's Z.
    const btMatrix3x3 basis = lim.kind == JointLimits::Kind::ConeTwist ? from_columns(main, second, third)
                                                                       : from_columns(second, third, main);
    const btTransform joint_world(basis, to_bt(anchor));
    j.own_in_object = to_bt(world_pose(j.own->component->transform())).inverse() * joint_world;
    j.other_in_object =
        j.other != nullptr ? to_bt(world_pose(j.other->component->transform())).inverse() * joint_world : joint_world;
    j.frames_set = true;
    j.frames_own_id = j.own->id;
    j.frames_other_id = j.other != nullptr ? j.other->id : 0;
  }
  // The connected body (or the world) is the constraint's first body, the joint's own the second.
  btRigidBody& own_body = *j.own->body;
  btRigidBody& other_body = j.other != nullptr ? *j.other->body : btTypedConstraint::getFixedBody();
  const btTransform frame_own = j.own->com_inverse * j.own_in_object;
  const btTransform frame_other = j.other != nullptr ? j.other->com_inverse * j.other_in_object : j.other_in_object;
  const JointLimits lim = joint.limits();
  if (lim.kind == JointLimits::Kind::ConeTwist) {
    auto cone = std::make_unique<btConeTwistConstraint>(other_body, own_body, frame_other, frame_own);
    // The simulation's first swing span turns about the frame's Z, the second about its Y.
    cone->setLimit(glm::radians(std::abs(lim.swing_limit2)), glm::radians(std::abs(lim.swing_limit1)),
                   glm::radians(std::abs(lim.twist_limit)));
    j.constraint = std::move(cone);
  } else {
    auto hinge = std::make_unique<btHingeConstraint>(other_body, own_body, frame_other, frame_own);
    if (lim.use_limits) {
      // The simulation measures the first body against the second, the opposite way round.
      hinge->setLimit(glm::radians(-lim.max_angle), glm::radians(-lim.min_angle));
    }
    j.constraint = std::move(hinge);
  }
  sim.addConstraint(j.constraint.get(), true);
  update_joint_enabled(j);
}

}  // namespace glide::platform
