#pragma once
// Whether a window opened now would be seen. Without a display SDL quietly falls back to its
// offscreen driver, and a game nobody can see or close would start.

#include <functional>
#include <string>

#include "platform/core/result.hpp"

namespace glide::platform {

/// The environment SDL chooses its video driver from.
struct DisplayEnvironment {
  std::string video_driver;     ///< SDL_VIDEODRIVER: a driver asked for by name (empty: SDL picks)
  std::string x_display;        ///< DISPLAY
  std::string wayland_display;  ///< WAYLAND_DISPLAY

  /// This process's environment.
  static DisplayEnvironment current();
};

/// The video driver SDL picks by itself, found by starting its video and stopping it again;
/// empty when video does not start at all (opening the window then says why).
std::string probe_video_driver();

/// Fails when no driver was asked for and there is no display to show a window on: neither
/// DISPLAY nor WAYLAND_DISPLAY is set, or `probe` (asked only when one is) tells that SDL fell
/// back to a driver that shows nothing. A driver asked for by name is SDL's to open or refuse.
Result<void> check_display(const DisplayEnvironment& environment,
                           const std::function<std::string()>& probe = probe_video_driver);

}  // namespace glide::platform
