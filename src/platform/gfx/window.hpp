#pragma once
// The game's window: an SDL2 window with its GL context (3.3 core, or GLES 3.0 where core is
// not to be had), vsync, high-density aware, and the event pump that feeds the input. Works
// with no display under SDL_VIDEODRIVER=offscreen (EGL). No SDL or GL type shows here.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/core/result.hpp"
#include "platform/gfx/image.hpp"
#include "platform/gfx/input_pump.hpp"
#include "platform/input/input_state.hpp"

namespace glide::platform {

/// How to open the window.
struct WindowOptions {
  std::string title = "Glidelane";
  glm::ivec2 size{720, 1280};  ///< window units (points); portrait like a phone
  bool resizable = true;
  bool high_dpi = true;  ///< draw at the screen's full pixel density
  bool vsync = true;
  bool hidden = false;          ///< open without showing (tests, tools)
  bool force_gles = false;      ///< skip desktop GL and ask for GLES 3.0 straight away
  int msaa_samples = 0;         ///< multisampling of the default framebuffer (0: none); dropped where refused
  bool mouse_as_touch = false;  ///< see InputPumpOptions
};

/// An open window with a current GL context.
class Window {
 public:
  /// Opens a window; it fails with SDL's reason when no window or context can be made.
  static Result<std::unique_ptr<Window>> create(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  Window(Window&&) = delete;
  Window& operator=(Window&&) = delete;

  /// Feeds this frame's events into `input` (its screen size too); false once the user quits.
  bool pump_events(InputState& input);
  /// Shows the frame just drawn (waits for the display's refresh with vsync on) and ends it;
  /// offscreen, where nothing is shown, it waits until the driver has drawn it.
  void swap();
  /// The size of the picture in pixels (more than the window size on a high-density screen).
  [[nodiscard]] glm::ivec2 drawable_size() const;
  /// The size of the window in window units.
  [[nodiscard]] glm::ivec2 window_size() const;
  /// True when the context is GLES rather than desktop GL.
  [[nodiscard]] bool gles() const;
  /// The GL version and renderer strings, for the log.
  [[nodiscard]] const std::string& gl_description() const;
  /// The frame drawn so far (call before swap()).
  [[nodiscard]] PixelImage read_pixels() const;
  /// Writes the frame drawn so far as a PNG (call before swap()).
  Result<void> screenshot(const std::string& path) const;
  /// The event pump, for its options.
  [[nodiscard]] InputPump& input_pump();

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace glide::platform
