#pragma once
// The sun of a scene: a directional light along its object's forward axis. The ambient part of
// the lighting is a scene setting (RenderSettings::ambient).

#include <glm/glm.hpp>

#include "platform/core/reflection.hpp"

namespace glide::platform {

/// A directional light. Scene fields: "color" and "intensity". The renderer uses the first
/// enabled light of the scene; with none it lights from above and slightly behind the camera.
class Light final : public Component {
 public:
  static constexpr const char* kTypeName = "Light";
  /// The world lists the enabled lights, so main() is asked every frame without a search.
  static constexpr bool kTrackEnabled = true;
  static void describe(TypeBuilder<Light>& t);

  /// The first enabled light on an active object, null when there is none.
  static Light* main(World& world);
  /// The way the light travels, in world space (its object's forward axis).
  [[nodiscard]] glm::vec3 direction() const;
  /// Colour times intensity.
  [[nodiscard]] glm::vec3 radiance() const { return glm::vec3(color) * intensity; }

  glm::vec4 color{1.0F, 0.97F, 0.92F, 1.0F};
  float intensity = 1.0F;
};

}  // namespace glide::platform
