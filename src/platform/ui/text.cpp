/*
 * Exposes the label's fields to reflection and parses its alignment name afresh on each call.
 */
#include "platform/ui/text.hpp"

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text_);
  t.field("font_size", &Text::font_size, {0, 2000});  // reference pixels
  t.field("color", &Text::color, {0, 1});
  t.field("alignment", &Text::alignment);
  t.field("raycast_target", &Text::raycast_target);
}

bool Text::alignment_valid() const {
  return alignment == "left" || alignment == "center" || alignment == "right";
}

// Matching is case-sensitive, so "Left" falls through to Center; only alignment_valid() tells that
// from a real "center".
TextAlign Text::align() const {
  if (alignment == "left") {
    return TextAlign::Left;
  }
  if (alignment == "right") {
    return TextAlign::Right;
  }
  return TextAlign::Center;
}

}  // namespace glide::platform
