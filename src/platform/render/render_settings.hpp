#pragma once
// Scene-wide look: the clear colour, the ambient light and the fog. Scene files set it through the
// "render" settings block; game code writes it too (a level turns its fog on at start-up).

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/result.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

/// How fog thickens with distance from the camera.
enum class FogMode { Linear, Exponential };

/// Distance fog, in world units from the camera.
struct FogSettings {
  bool enabled = false;
  FogMode mode = FogMode::Linear;
  glm::vec4 color{1.0F};
  float start = 15.0F;    ///< linear: no fog nearer than this
  float end = 60.0F;      ///< linear: only fog from here on
  float density = 0.02F;  ///< exponential: surface kept = exp(-density * distance)

  /// Share of the surface colour that survives at `distance` (1 = no fog, 0 = fog colour only).
  [[nodiscard]] float surface_share(float distance) const;
};

/// The render settings of a world. One per world, created on first use.
class RenderSettings final : public System {
 public:
  /// The settings of a world, added on first use.
  static RenderSettings& of(World& world);

  /// Parses a "render" settings block and applies it; a bad block changes nothing and says what
  /// is wrong. Keys left out keep their current value.
  Result<void> apply(const nlohmann::json& block);
  /// Back to the defaults (a scene without a "render" block).
  void reset();

  glm::vec4 clear_color{0.62F, 0.82F, 0.98F, 1.0F};  ///< what the camera sees where nothing is drawn
  glm::vec3 ambient{0.45F, 0.45F, 0.5F};             ///< light that reaches every surface
  FogSettings fog;
  /// While fog is on, the background fades from the fog colour at the horizon to the clear
  /// colour this many degrees above it, so scenery lost in the fog does not stand out as flat
  /// cut-outs against the sky. 0 (the default): the clear colour everywhere.
  float horizon_haze = 0.0F;
};

/// Registers the "render" block of scene files (part of register_render_types()).
void register_render_settings();

}  // namespace glide::platform
