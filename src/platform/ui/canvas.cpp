#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("reference_resolution", &Canvas::reference_resolution, {1, 16384});
  t.field("scale_mode", &Canvas::scale_mode);
  t.field("match", &Canvas::match, {0, 1});
}

bool Canvas::mode_valid() const {
  return scale_mode == "shrink" || scale_mode == "match";
}

CanvasScaleMode Canvas::mode() const {
  return scale_mode == "match" ? CanvasScaleMode::Match : CanvasScaleMode::Shrink;
}

float Canvas::scale_for(glm::ivec2 screen) const {
  const glm::vec2 ref = glm::max(reference_resolution, glm::vec2(1.0F));
  const float sx = std::max(static_cast<float>(screen.x), 1.0F) / ref.x;
  const float sy = std::max(static_cast<float>(screen.y), 1.0F) / ref.y;
  if (mode() == CanvasScaleMode::Shrink) {
    return std::min(sx, sy);
  }
  // Blending in log space makes a half match of a 2x-wide and a 0.5x-tall window come out at 1,
  // where a linear blend would favour the larger ratio.
  const float t = std::clamp(match, 0.0F, 1.0F);
  return std::exp2(std::lerp(std::log2(sx), std::log2(sy), t));
}

}  // namespace glide::platform
