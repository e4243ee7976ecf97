#include "platform/anim/anim_types.hpp"

#include "platform/anim/animation_controller.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

void register_anim_types() {
  TypeRegistry::global().add<AnimationController>();
}

std::string bind_animators(World& world) {
  std::string first;
  for (AnimationController* c : AnimationSystem::of(world).controllers()) {
    if (std::string error = c->bind(); !error.empty() && first.empty()) {
      first = std::move(error);
    }
  }
  return first;
}

}  // namespace glide::platform
