#pragma once
// The root of a UI tree: maps a layout authored for one reference screen onto the real window.

#include <glm/glm.hpp>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"

namespace glide::platform {

/// How a canvas turns the window size into its scale (pixels per reference pixel).
enum class CanvasScaleMode {
  Shrink,  ///< the smaller of the width and height ratios: the reference layout always fits
  Match,   ///< a blend of the two ratios in log space, by `match` (0 width, 1 height)
};

/// Root of a UI tree. Its rectangle is the whole window; everything below it is laid out in
/// reference pixels (1080 x 1920 portrait by default) and scaled to the window. The default
/// "shrink" mode keeps the reference layout inside the window on every aspect ratio: a taller
/// phone gets extra room at the anchored edges, a landscape window gets a smaller UI. Switching
/// the component off hides the whole tree and stops its buttons.
class Canvas final : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";
  /// The world lists the enabled canvases, so the UI finds its roots without a search.
  static constexpr bool kTrackEnabled = true;
  static void describe(TypeBuilder<Canvas>& t);

  glm::vec2 reference_resolution{1080.0F, 1920.0F};
  std::string scale_mode = "shrink";  ///< "shrink" or "match"
  float match = 0.0F;                 ///< for "match": 0 follows the width, 1 the height

  /// The parsed `scale_mode`; an unknown name reads as Shrink (the UI system warns once).
  [[nodiscard]] CanvasScaleMode mode() const;
  [[nodiscard]] bool mode_valid() const;
  /// Pixels per reference pixel on a window of `screen` pixels.
  [[nodiscard]] float scale_for(glm::ivec2 screen) const;
};

}  // namespace glide::platform
