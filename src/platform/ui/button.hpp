#pragma once
// A clickable UI rectangle bound to operations.

#include <glm/glm.hpp>

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"

namespace glide::platform {

/// Fires `on_click` when a press and its release both land on this button (see UiSystem for the
/// hit rules). While it is held down with the pointer over it, the image on the same object is
/// drawn tinted by `pressed_tint`. A switched-off or non-interactable button never clicks, but
/// its image still stops presses from reaching buttons behind it.
class Button final : public Component {
 public:
  static constexpr const char* kTypeName = "Button";
  static void describe(TypeBuilder<Button>& t);

  EventList on_click;
  bool interactable = true;
  glm::vec4 pressed_tint{0.8F, 0.8F, 0.8F, 1.0F};

  /// Whether a click on it fires now.
  [[nodiscard]] bool clickable() const { return interactable && active_and_enabled(); }
};

}  // namespace glide::platform
