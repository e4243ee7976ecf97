#pragma once
// What the UI (and the service overlays) hand to the renderer each frame: flat quads in screen
// pixels, drawn in order over the 3D scene.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace glide::platform {

/// A single-channel glyph atlas that textured quads sample (alpha = coverage).
struct UiAtlas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;  ///< width * height bytes, row 0 at the top
  std::uint64_t version = 0;        ///< changes whenever the pixels change, so the renderer re-uploads
};

/// One quad. Pixel coordinates have (0, 0) at the bottom left of the window.
struct UiQuad {
  glm::vec2 min{0.0F};
  glm::vec2 max{0.0F};
  /// Atlas coordinates in [0, 1] sampled at the `min` corner, used when `textured`. u runs to the
  /// right, v runs down from the atlas' row 0 (its top), so an upright glyph has uv_min.y > uv_max.y:
  /// map uv_min to the min corner and uv_max to the max corner, and upload rows as stored.
  glm::vec2 uv_min{0.0F};
  glm::vec2 uv_max{0.0F};  ///< atlas coordinates sampled at the `max` corner
  glm::vec4 color{1.0F};
  bool textured = false;  ///< samples the atlas' coverage times `color`; else a flat colour
  /// Radius in pixels of rounded corners for a flat quad (0: square). Never more than half the
  /// shorter side. A renderer without rounded corners may draw the quad square.
  float corner_radius = 0.0F;
};

/// Everything to draw over the scene this frame, back to front.
struct UiDrawList {
  std::vector<UiQuad> quads;
  const UiAtlas* atlas = nullptr;
  void clear() { quads.clear(); }
};

}  // namespace glide::platform
