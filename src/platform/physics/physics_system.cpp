#include "platform/physics/physics_system.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/physics/physics_impl.hpp"

namespace glide::platform {

using physics_detail::BodyRecord;
using physics_detail::ChainChange;
using physics_detail::collider_frame;
using physics_detail::ColliderRecord;
using physics_detail::JointRecord;
using physics_detail::Pose;
using physics_detail::to_bt;
using physics_detail::to_glm;
using physics_detail::world_pose;

namespace {

/// Left in a world that has no physics once its absence was reported, so it is reported once.
class MissingPhysicsNote final : public System {};

void note_missing(World& world, const std::string& what) {
  if (world.system<MissingPhysicsNote>() != nullptr) {
    return;
  }
  world.add_system(std::make_unique<MissingPhysicsNote>());
  world.log().warning(what + " needs a physics system in its world; there is none, so physics does nothing");
}

template <class Record>
void erase_record(std::vector<std::unique_ptr<Record>>& records, const Record* r) {
  std::erase_if(records, [r](const std::unique_ptr<Record>& p) { return p.get() == r; });
}

bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::of(const Component& component) {
  World& world = component.world();
  if (auto* physics = world.system<PhysicsSystem>(); physics != nullptr) {
    return physics;
  }
  note_missing(world, "'" + component.game_object().name() + "' " + component.type().name);
  return nullptr;
}

void PhysicsSystem::set_gravity(const glm::vec3& gravity) {
  Impl& m = *impl_;
  m.gravity = gravity;
  m.sim.setGravity(to_bt(gravity));
  for (auto& b : m.bodies) {
    if (b->body) {
      m.apply_body_gravity(*b);
    }
  }
}

glm::vec3 PhysicsSystem::gravity() const {
  return impl_->gravity;
}

std::size_t PhysicsSystem::collider_count() const {
  return impl_->colliders.size();
}
std::size_t PhysicsSystem::body_count() const {
  return impl_->bodies.size();
}
std::size_t PhysicsSystem::joint_count() const {
  return impl_->joints.size();
}
std::size_t PhysicsSystem::contact_count() const {
  return impl_->contacts.size();
}
double PhysicsSystem::simulation_seconds() const {
  return impl_->simulation_seconds;
}

void PhysicsSystem::step(float dt, std::vector<ContactEvent>& events) {
  Impl& m = *impl_;
  if (m.structure_dirty) {
    m.rebuild();
  }
  m.sync_from_transforms();
  if (m.structure_dirty) {
    // Something was re-parented or re-scaled since the last step: owners and shapes follow.
    m.rebuild();
    m.sync_from_transforms();
  }
  const auto before = std::chrono::steady_clock::now();
  m.sim.stepSimulation(dt, 0, dt);
  m.simulation_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  for (btCollisionObject* o : m.woken_statics) {
    o->forceActivationState(ISLAND_SLEEPING);
  }
  m.woken_statics.clear();
  if (m.steps_to_optimize > 0 && --m.steps_to_optimize == 0) {
    m.broadphase.optimize();
  }
  m.write_back();
  m.contacts.update(m.dispatcher, events);
}

Pose PhysicsSystem::Impl::synced_pose(const Transform& t) {
  for (const auto& [transform, pose] : sync_poses) {
    if (transform == &t) {
      return pose;
    }
  }
  // A scene with a crowd of moving things would make the search the cost: past a rider's worth
  // of transforms, work the pose out directly (the same numbers either way).
  constexpr std::size_t kMostSyncPoses = 64;
  if (sync_poses.size() >= kMostSyncPoses) {
    return world_pose(t);
  }
  const Transform* parent = t.parent();
  Pose p{t.local_position(), t.local_rotation(), t.local_scale()};
  if (parent != nullptr) {
    const Pose above = synced_pose(*parent);
    p = {above.position + above.rotation * (above.scale * t.local_position()),
         glm::normalize(above.rotation * t.local_rotation()), above.scale * t.local_scale()};
  }
  sync_poses.emplace_back(&t, p);
  return p;
}

void PhysicsSystem::Impl::sync_from_transforms() {
  // Nothing below writes a transform, so a pose worked out once holds for the whole sync.
  sync_poses.clear();
  for (auto& c : colliders) {
    if (!c->placed || c->in_body) {
      continue;
    }
    const Transform& t = c->component->transform();
    const ChainChange change = c->chain.compare(t);
    if (change == ChainChange::None) {
      continue;
    }
    if (change == ChainChange::Reparented) {
      structure_dirty = true;
    }
    const Pose p = synced_pose(t);
    c->chain.take(t);
    if (p.scale != c->built_scale) {
      c->shape_dirty = true;
      structure_dirty = true;
      continue;
    }
    if (!c->moved && c->owner == nullptr) {
      // The first move of an object placed as standing still: from now on it pairs as one that
      // moves (see the collision groups).
      c->moved = true;
      unplace(*c);
      place(*c);
    }
    const btTransform frame = collider_frame(p, c->component->center);
    btCollisionObject& o = *c->object;
    o.setWorldTransform(frame);
    o.setInterpolationWorldTransform(frame);
    if (!c->trigger || c->owner == nullptr) {
      // A sleeping static object's pairs are not looked at; wake it for this step.
      sim.updateSingleAabb(&o);
      if (o.getActivationState() == ISLAND_SLEEPING) {
        o.forceActivationState(ACTIVE_TAG);
        woken_statics.push_back(&o);
      }
    }
  }
  for (auto& b : bodies) {
    if (!b->in_world) {
      continue;
    }
    btRigidBody& body = *b->body;
    b->active_before_step = body.isActive();
    const Transform& t = b->component->transform();
    const ChainChange change = b->chain.compare(t);
    if (change == ChainChange::None) {
      continue;
    }
    if (change == ChainChange::Reparented) {
      structure_dirty = true;
    }
    const Pose p = synced_pose(t);
    b->chain.take(t);
    for (ColliderRecord* s : b->solids) {
      if (&s->component->game_object() == &b->component->game_object() && s->built_scale != p.scale) {
        s->shape_dirty = true;
        structure_dirty = true;
      }
    }
    const btTransform frame = to_bt(p) * b->com;
    body.setWorldTransform(frame);
    if (!b->kinematic) {
      // Teleported by the change; the velocity stays. A kinematic body keeps its previous
      // interpolation pose, from which the simulation works out how fast it moved.
      body.setInterpolationWorldTransform(frame);
      body.activate(true);
      b->active_before_step = true;
    }
  }
}

void PhysicsSystem::Impl::write_back() {
  for (auto& b : bodies) {
    if (b->velocity_written) {
      // Whatever gravity, damping and contacts did in this step, a written velocity is what the
      // body leaves it with: a launch from a physics-step handler reads back exactly as set.
      if (b->in_world && !b->kinematic) {
        b->body->setLinearVelocity(b->written_velocity);
      }
      b->velocity_written = false;
    }
  }
  // Parents first, so that each child's local pose is worked out against its parent's new pose.
  bool any = false;
  for (auto& b : bodies) {
    if (!b->in_world || b->kinematic || (!b->active_before_step && !b->body->isActive())) {
      continue;
    }
    const btTransform object_frame = b->body->getWorldTransform() * b->com_inverse;
    physics_detail::set_world_pose(b->component->transform(), to_glm(object_frame.getOrigin()),
                                   to_glm(object_frame.getRotation()));
    b->active_before_step = true;
    any = true;
  }
  if (!any) {
    return;
  }
  for (auto& b : bodies) {
    if (b->in_world && !b->kinematic && b->active_before_step) {
      b->chain.take(b->component->transform());
    }
  }
}

void PhysicsSystem::add_body(RigidBody& body) {
  Impl& m = *impl_;
  if (body.record_ != nullptr) {
    return;
  }
  const GameObject& object = body.game_object();
  if (m.body_of_object.contains(&object)) {
    m.world->log().warning("'" + object.name() + "' has a second Rigidbody; only the first is simulated");
    return;
  }
  if (!body.kinematic() && !(body.mass > 0.0F)) {
    m.world->log().warning("'" + object.name() + "' Rigidbody.mass must be above 0; 1 is used");
  }
  if (!finite(body.velocity_)) {
    body.velocity_ = glm::vec3(0.0F);
  }
  auto record = std::make_unique<BodyRecord>();
  record->component = &body;
  record->id = m.next_id++;
  body.record_ = record.get();
  body.system_ = this;
  m.body_of_object[&object] = record.get();
  m.bodies.push_back(std::move(record));
  for (auto& j : m.joints) {
    j->dirty = true;
  }
  m.structure_dirty = true;
}

void PhysicsSystem::remove_body(RigidBody& body) {
  Impl& m = *impl_;
  BodyRecord* b = body.record_;
  if (b == nullptr) {
    return;
  }
  for (auto& j : m.joints) {
    if (j->own == b || j->other == b) {
      m.drop_joint_constraint(*j);
      j->own = j->other == b ? j->own : nullptr;
      j->other = nullptr;
      j->dirty = true;
    }
  }
  if (b->in_world) {
    body.velocity_ = to_glm(b->body->getLinearVelocity());
    m.sim.removeRigidBody(b->body.get());
  }
  for (auto& c : m.colliders) {
    if (c->owner == b) {
      // Its solid colliders were its shape: they are placed again, under another body or static.
      if (c->in_body) {
        c->placed = false;
      }
      c->owner = nullptr;
    }
  }
  m.body_of_object.erase(&body.game_object());
  body.record_ = nullptr;
  erase_record(m.bodies, b);
  m.structure_dirty = true;
}

void PhysicsSystem::add_collider(Collider& collider) {
  Impl& m = *impl_;
  if (collider.record_ != nullptr) {
    return;
  }
  auto record = std::make_unique<ColliderRecord>();
  record->component = &collider;
  record->id = m.next_id++;
  collider.record_ = record.get();
  collider.system_ = this;
  m.colliders.push_back(std::move(record));
  m.structure_dirty = true;
}

void PhysicsSystem::remove_collider(Collider& collider) {
  Impl& m = *impl_;
  ColliderRecord* c = collider.record_;
  if (c == nullptr) {
    return;
  }
  // Gone without end events, on both sides.
  m.contacts.forget(c);
  const bool was_in_body = c->placed && c->in_body;
  m.unplace(*c);
  if (was_in_body && c->shape) {
    m.retired_shapes.push_back(std::move(c->shape));  // the body's compound points at it until re-shaped
  }
  collider.record_ = nullptr;
  erase_record(m.colliders, c);
  m.structure_dirty = true;
}

void PhysicsSystem::refresh_collider(Collider& collider) {
  if (ColliderRecord* c = collider.record_; c != nullptr) {
    c->shape_dirty = true;
    impl_->structure_dirty = true;
  }
}

void PhysicsSystem::add_joint(Joint& joint) {
  Impl& m = *impl_;
  if (joint.record_ != nullptr) {
    return;
  }
  auto record = std::make_unique<JointRecord>();
  record->component = &joint;
  record->id = m.next_id++;
  joint.record_ = record.get();
  joint.system_ = this;
  m.joints.push_back(std::move(record));
  m.structure_dirty = true;
}

void PhysicsSystem::remove_joint(Joint& joint) {
  Impl& m = *impl_;
  JointRecord* j = joint.record_;
  if (j == nullptr) {
    return;
  }
  m.drop_joint_constraint(*j);
  joint.record_ = nullptr;
  erase_record(m.joints, j);
}

glm::vec3 PhysicsSystem::body_velocity(const RigidBody& body) const {
  const BodyRecord* b = body.record_;
  if (b == nullptr || !b->in_world) {
    return body.velocity_;
  }
  return to_glm(b->body->getLinearVelocity());
}

void PhysicsSystem::set_body_velocity(RigidBody& body, const glm::vec3& velocity) {
  BodyRecord* b = body.record_;
  if (b == nullptr || !finite(velocity)) {
    return;
  }
  b->velocity_written = true;
  b->written_velocity = to_bt(velocity);
  if (b->in_world && !b->kinematic) {
    b->body->setLinearVelocity(b->written_velocity);
    b->body->activate(true);
  }
}

void PhysicsSystem::set_body_kinematic(RigidBody& body, bool /*kinematic*/) {
  if (BodyRecord* b = body.record_; b != nullptr) {
    impl_->apply_kinematic(*b);
  }
}

}  // namespace glide::platform
