#include "platform/render/renderer.hpp"

#include "platform/core/world.hpp"

namespace glide::platform {

std::shared_ptr<Material>& Renderer::resolve() const {
  if (!material_) {
    // Looked up late: a scene file sets the colour after the component is constructed.
    material_ = MaterialCache::of(world()).shared(authored_color_);
  }
  return material_;
}

Material& Renderer::shared_material() {
  if (owns_material_) {
    return *MaterialCache::of(world()).shared(authored_color_);
  }
  return *resolve();
}

Material& Renderer::material() {
  std::shared_ptr<Material>& m = resolve();
  if (!owns_material_) {
    m = std::make_shared<Material>(*m);
    owns_material_ = true;
  }
  return *m;
}

glm::vec4 Renderer::color() const {
  return resolve()->color();
}

}  // namespace glide::platform
