#pragma once
// Registration of the UI's component types for scene files.

namespace glide::platform {

/// Registers Canvas, UiRect, Text, Image, Button and OnEnableEvent with the type registry.
void register_ui_types();

}  // namespace glide::platform
