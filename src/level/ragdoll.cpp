/*
 * Keeps the listed bodies kinematic from creation until activate releases them, which Skate asks
 * for when it meets an obstacle.
 */
#include "level/ragdoll.hpp"

#include "platform/core/reflection_impl.hpp"
#include "platform/physics/rigid_body.hpp"

namespace glide::level {

// The bound names differ from the members: RBS is bodies.
void Ragdoll::describe(platform::TypeBuilder<Ragdoll>& t) {
  t.field("RBS", &Ragdoll::bodies);
  t.method("activeragdol", &Ragdoll::activate);
}

void Ragdoll::awake() {
  for (const auto& body : bodies) {
    if (platform::RigidBody* rb = body.get()) {
      rb->set_kinematic(true);
    }
  }
}

void Ragdoll::activate() {
  for (const auto& body : bodies) {
    if (platform::RigidBody* rb = body.get()) {
      rb->set_kinematic(false);
    }
  }
}

}  // namespace glide::level
