/*
 * Gives a world one cache that creates a material the first time a colour is asked for and returns
 * that same one afterwards.
 */
#include "platform/render/material.hpp"

namespace glide::platform {

MaterialCache& MaterialCache::of(World& world) {
  if (MaterialCache* c = world.system<MaterialCache>(); c != nullptr) {
    return *c;
  }
  return world.add_system(std::make_unique<MaterialCache>());
}

std::shared_ptr<Material> MaterialCache::shared(const glm::vec4& color) {
  const std::array<float, 4> key{color.r, color.g, color.b, color.a};
  // A new key starts as a null pointer and is filled through this reference.
  auto& slot = materials_[key];
  if (!slot) {
    slot = std::make_shared<Material>(color);
  }
  return slot;
}

}  // namespace glide::platform
