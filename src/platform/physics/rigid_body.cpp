/*
 * Keeps a body component and its simulation record in step. Enabling finds the world's
 * PhysicsSystem and adds the body; disabling or destroying removes it. While a record exists,
 * velocity is read from the system, otherwise from the component's own copy.
 */
#include "platform/physics/rigid_body.hpp"

#include "platform/core/reflection_impl.hpp"
#include "platform/physics/physics_system.hpp"

namespace glide::platform {

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
  t.field("mass", &RigidBody::mass, {0, 1e6});  // kilograms
  t.field("kinematic", &RigidBody::kinematic_);
  t.field("use_gravity", &RigidBody::use_gravity);
  t.field("linear_damping", &RigidBody::linear_damping, {0, 1000});
  t.field("angular_damping", &RigidBody::angular_damping, {0, 1000});
  t.field("freeze_rotation", &RigidBody::freeze_rotation, {0, 1});
}

RigidBody::~RigidBody() {
  // The record points back at this component, so it must not outlive it.
  if (system_ != nullptr && record_ != nullptr) {
    system_->remove_body(*this);
  }
}

glm::vec3 RigidBody::velocity() const {
  return system_ != nullptr && record_ != nullptr ? system_->body_velocity(*this) : velocity_;
}

void RigidBody::set_velocity(const glm::vec3& v) {
  // Stored even without a record, so velocity() can return it.
  velocity_ = v;
  if (system_ != nullptr && record_ != nullptr) {
    system_->set_body_velocity(*this, v);
  }
}

void RigidBody::set_kinematic(bool on) {
  if (kinematic_ == on) {
    return;
  }
  kinematic_ = on;
  velocity_ = glm::vec3(0.0F);
  if (system_ != nullptr && record_ != nullptr) {
    system_->set_body_kinematic(*this, on);
  }
}

void RigidBody::on_enable() {
  system_ = PhysicsSystem::of(*this);
  if (system_ != nullptr) {
    system_->add_body(*this);
  }
}

void RigidBody::on_disable() {
  if (system_ != nullptr) {
    system_->remove_body(*this);
  }
  // Cleared after removal, so the destructor has nothing left to remove.
  system_ = nullptr;
}

}  // namespace glide::platform
