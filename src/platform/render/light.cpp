/*
 * Declares the accepted ranges of a light's colour and intensity, and picks the light that counts
 * for a world and the unit direction it shines in.
 */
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
  for (Component* c : world.enabled_of_type<Light>()) {
    // A light on a dying object yields to the next in the list.
    if (!c->game_object().marked_for_destruction()) {
      return static_cast<Light*>(c);
    }
  }
  return nullptr;
}

glm::vec3 Light::direction() const {
  return glm::normalize(transform().forward());
}

}  // namespace glide::platform
