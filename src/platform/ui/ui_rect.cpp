#include "platform/ui/ui_rect.hpp"

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void UiRect::describe(TypeBuilder<UiRect>& t) {
  t.field("anchor_min", &UiRect::anchor_min, {-10, 10});  // fractions of the parent
  t.field("anchor_max", &UiRect::anchor_max, {-10, 10});
  t.field("pivot", &UiRect::pivot, {-10, 10});
  t.field("position", &UiRect::position, {-1e5, 1e5});  // reference pixels
  t.field("size", &UiRect::size, {-1e5, 1e5});          // added to the anchors' span, so it may shrink it
}

UiScreenRect UiRect::compute(const UiScreenRect& parent, float scale) const {
  const glm::vec2 span = parent.size();
  const glm::vec2 a0 = parent.min + anchor_min * span;
  const glm::vec2 a1 = parent.min + anchor_max * span;
  const glm::vec2 extent = (a1 - a0) + size * scale;
  // The pivot sits at the same fraction between the anchors as it does inside the rectangle,
  // so moving an anchor pair keeps the pivot on the line between them.
  const glm::vec2 pivot_point = a0 + (a1 - a0) * pivot + position * scale;
  UiScreenRect r;
  r.min = pivot_point - extent * pivot;
  r.max = r.min + extent;
  return r;
}

}  // namespace glide::platform
