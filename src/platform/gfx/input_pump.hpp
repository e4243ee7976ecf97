#pragma once
// Turns SDL's queued events into the frame's InputState: mouse button 0 as the pointer, fingers
// as touches (the first finger also as the pointer), resizes as the screen size, and the quit
// request. SDL types stay inside input_pump.cpp.
//
// Positions are drawable pixels with (0, 0) at the bottom left: SDL's window coordinates run
// down from the top and may be fewer than the drawable's pixels on a high-density screen.

#include <functional>
#include <glm/glm.hpp>
#include <memory>

#include "platform/input/input_state.hpp"

namespace glide::platform {

/// Choices of the event pump.
struct InputPumpOptions {
  /// The mouse also acts as a finger (touch id 0 while button 0 is down), to try touch
  /// controls on a desktop.
  bool mouse_as_touch = false;
};

/// Drains SDL's event queue into an InputState once per frame.
class InputPump {
 public:
  /// Asks the window for its size in window units and in drawable pixels.
  using SizeQuery = std::function<void(glm::ivec2& window, glm::ivec2& drawable)>;

  explicit InputPump(InputPumpOptions options = {});
  ~InputPump();
  InputPump(const InputPump&) = delete;
  InputPump& operator=(const InputPump&) = delete;
  InputPump(InputPump&&) = delete;
  InputPump& operator=(InputPump&&) = delete;

  /// The sizes used to convert event positions (the window keeps them current).
  void set_sizes(glm::ivec2 window, glm::ivec2 drawable);
  /// Called when the window is resized, to learn the new sizes; without one the drawable keeps
  /// its ratio to the window.
  void set_size_query(SizeQuery query);
  void set_mouse_as_touch(bool on);

  /// Applies every queued event to `input` (call once per frame, after input.end_frame() of the
  /// previous frame). Returns false once the user asked to quit.
  bool pump(InputState& input);
  /// The user closed the window or asked to quit.
  [[nodiscard]] bool quit_requested() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace glide::platform
