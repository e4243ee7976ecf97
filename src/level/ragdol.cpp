/*
 * Holds the listed rigid bodies kinematic from creation and hands them to the physics simulation
 * on one call.
 */
#include "level/ragdol.hpp"

#include "platform/core/reflection_impl.hpp"
#include "platform/physics/rigid_body.hpp"

namespace glide::level {

void RAGDOL::describe(platform::TypeBuilder<RAGDOL>& t) {
  t.field("RBS", &RAGDOL::RBS);
  t.method("activeragdol", &RAGDOL::activeragdol);
}

void RAGDOL::awake() {
  for (const auto& body : RBS) {
    // Entries whose handle resolves to null are skipped.
    if (platform::RigidBody* rb = body.get()) {
      rb->set_kinematic(true);
    }
  }
}

void RAGDOL::activeragdol() {
  for (const auto& body : RBS) {
    if (platform::RigidBody* rb = body.get()) {
      rb->set_kinematic(false);
    }
  }
}

}  // namespace glide::level
