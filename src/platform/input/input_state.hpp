#pragma once
// What the player did this frame: the primary pointer (mouse button 0, or the first finger) and
// the touches. Filled by the runner (scripted input headless, SDL events in the window) before a
// frame runs; read by components.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/world.hpp"

namespace glide::platform {

/// Phase of a touch in this frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

/// One finger on the screen.
struct Touch {
  int finger_id = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0F};  ///< pixels, (0, 0) at the bottom left
  glm::vec2 delta{0.0F};     ///< pixels moved since the previous frame
};

/// Input of the current frame. Pixel positions have (0, 0) at the bottom left of the screen.
class InputState final : public System {
 public:
  /// The input state of a world (added by the frame loop); null if the world has none.
  static InputState* of(World& world) { return world.system<InputState>(); }

  /// Mouse button 0 went down this frame.
  [[nodiscard]] bool pointer_pressed() const { return pressed_; }
  /// Mouse button 0 is down this frame (the frame it went down included).
  [[nodiscard]] bool pointer_held() const { return held_; }
  /// Mouse button 0 went up this frame.
  [[nodiscard]] bool pointer_released() const { return released_; }
  /// Pointer position in pixels.
  [[nodiscard]] glm::vec2 pointer_position() const { return pointer_; }
  [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }
  [[nodiscard]] int touch_count() const { return static_cast<int>(touches_.size()); }
  /// Screen size in pixels.
  [[nodiscard]] glm::ivec2 screen_size() const { return screen_; }

  // Feeding, by the runners. A frame's changes are made between end_frame() and the next frame.
  void set_screen_size(glm::ivec2 size) { screen_ = size; }
  /// The pointer moves to a pixel position.
  void move_pointer(glm::vec2 pixels) { pointer_ = pixels; }
  /// Button 0 goes down at the current pointer position.
  void press() {
    if (!down_) {
      down_ = true;
      pressed_ = true;
      held_ = true;
    }
  }
  /// Button 0 goes up; it no longer counts as held in this frame.
  void release() {
    if (down_) {
      down_ = false;
      released_ = true;
      held_ = false;
    }
  }
  /// Replaces the touches of this frame.
  void set_touches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  /// Clears the edges of the frame that ran: presses and releases last one frame.
  void end_frame() {
    pressed_ = false;
    released_ = false;
    held_ = down_;
    for (Touch& t : touches_) {
      t.delta = glm::vec2(0.0F);
    }
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; });
    for (Touch& t : touches_) {
      if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) {
        t.phase = TouchPhase::Stationary;
      }
    }
  }

 private:
  glm::vec2 pointer_{0.0F};
  glm::ivec2 screen_{720, 1280};
  std::vector<Touch> touches_;
  bool down_ = false;
  bool pressed_ = false;
  bool held_ = false;
  bool released_ = false;
};

}  // namespace glide::platform
