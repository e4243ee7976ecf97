#include "platform/render/light.hpp"

#include "platform/core/reflection_impl.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

void Light::describe(TypeBuilder<Light>& t) {
  t.field("color", &Light::color, {0, 1});
  t.field("intensity", &Light::intensity, {0, 100});
}

Light* Light::main(World& world) {
  for (Light* light : world.find_objects_of_type<Light>()) {
    if (light->enabled()) {
      return light;
    }
  }
  return nullptr;
}

glm::vec3 Light::direction() const {
  return glm::normalize(transform().forward());
}

}  // namespace glide::platform
