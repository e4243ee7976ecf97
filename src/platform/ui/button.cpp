/*
 * Exposes the button's click bindings, interactable switch and pressed tint to reflection under
 * their scene names.
 */
#include "platform/ui/button.hpp"

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void Button::describe(TypeBuilder<Button>& t) {
  t.field("on_click", &Button::on_click);
  t.field("interactable", &Button::interactable);
  t.field("pressed_tint", &Button::pressed_tint, {0, 1});
}

}  // namespace glide::platform
