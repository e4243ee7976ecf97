#include "platform/anim/anim_types.hpp"

#include "platform/anim/animation_controller.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

void register_anim_types() {
  TypeRegistry::global().add<AnimationController>();
}

Result<void> bind_animators(World& world) {
  Result<void> first;
  for (AnimationController* c : AnimationSystem::of(world).controllers()) {
    // Every controller is bound, so each failure is logged; the first one is the answer.
    if (Result<void> bound = c->bind(); !bound.ok() && first.ok()) {
      first = bound;
    }
  }
  return first;
}

}  // namespace glide::platform
