#pragma once
// Anchored rectangles: where each UI object sits inside its parent's rectangle.

#include <glm/glm.hpp>

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"

namespace glide::platform {

/// An axis-aligned rectangle in screen pixels, (0, 0) at the bottom left of the window.
struct UiScreenRect {
  glm::vec2 min{0.0F};
  glm::vec2 max{0.0F};

  [[nodiscard]] glm::vec2 size() const { return max - min; }
  [[nodiscard]] glm::vec2 center() const { return (min + max) * 0.5F; }
  /// Half-open on the top and right edges, so two rectangles that share an edge never both
  /// claim the same pixel: the bottom and left edge pixels are inside, `max` itself is outside.
  [[nodiscard]] bool contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  friend bool operator==(const UiScreenRect&, const UiScreenRect&) = default;
};

/// A rectangle anchored to its parent's rectangle. The anchors pick two points of the parent
/// (0..1 of its size); `size` is added to the span between them and `position` moves the pivot
/// away from the anchors' reference point, both in reference pixels (scaled by the canvas).
/// Equal anchors give a fixed-size box; anchors (0,0)-(1,1) with size 0 stretch over the parent.
class UiRect final : public Component {
 public:
  static constexpr const char* kTypeName = "UiRect";
  static void describe(TypeBuilder<UiRect>& t);

  glm::vec2 anchor_min{0.5F};
  glm::vec2 anchor_max{0.5F};
  glm::vec2 pivot{0.5F};
  glm::vec2 position{0.0F};
  glm::vec2 size{100.0F};

  /// This rectangle inside `parent` (screen pixels) at a canvas scale of `scale` pixels per
  /// reference pixel.
  [[nodiscard]] UiScreenRect compute(const UiScreenRect& parent, float scale) const;
  /// Where the last layout put this rectangle, in screen pixels.
  [[nodiscard]] const UiScreenRect& screen_rect() const { return screen_rect_; }
  /// Stores the result of a layout (the UI system calls it).
  void set_screen_rect(const UiScreenRect& r) { screen_rect_ = r; }

 private:
  UiScreenRect screen_rect_{};
};

}  // namespace glide::platform
