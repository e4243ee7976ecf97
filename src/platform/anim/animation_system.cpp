/*
 * Evaluates the live, active and enabled controllers in registration order, all with the frame
 * time read once at the start of the pass. Handles whose controller is gone are dropped first,
 * which keeps the order of the rest.
 */
#include "platform/anim/animation_system.hpp"

#include <algorithm>
#include <memory>

#include "platform/anim/animation_controller.hpp"

namespace glide::platform {

AnimationSystem& AnimationSystem::of(World& world) {
  if (auto* s = world.system<AnimationSystem>(); s != nullptr) {
    return *s;
  }
  return world.add_system(std::make_unique<AnimationSystem>());
}

void AnimationSystem::add(AnimationController& controller) {
  controllers_.emplace_back(&controller);
}

void AnimationSystem::evaluate(World& world) {
  std::erase_if(controllers_, [](const Handle<AnimationController>& h) { return h.empty(); });
  const float dt = world.time().delta_time();
  // By index: a controller's evaluation cannot add controllers, but keep it safe if one does.
  for (std::size_t i = 0; i < controllers_.size(); ++i) {
    // Looked up at its turn, not ahead of the loop: an earlier controller's evaluation may have
    // ended this one, and get then gives null.
    AnimationController* c = controllers_[i].get();
    if (c != nullptr && c->active_and_enabled()) {
      world.guarded(*c, "evaluate", [c, dt] { c->evaluate(dt); });
    }
  }
}

std::vector<AnimationController*> AnimationSystem::controllers() const {
  std::vector<AnimationController*> out;
  for (const auto& h : controllers_) {
    if (AnimationController* c = h.get(); c != nullptr) {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace glide::platform
