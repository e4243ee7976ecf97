/*
 * Translates SDL's queued events into pointer, press and touch changes on an InputState. pump
 * takes a copy of the input's touches, runs each event through Impl::apply, and then stores the
 * touches and the drawable size back. apply converts positions to drawable pixels from the bottom
 * left and hands fingers, and the mouse when it acts as one, to finger_down, finger_moved and
 * finger_up. Those three share the finger map and the primary finger, which persist between frames
 * so that a held finger keeps its id.
 */
#include "platform/gfx/input_pump.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/gfx/sdl_library.hpp"

namespace glide::platform {

namespace {

// The mouse acting as a finger gets a key no real touch device uses.
constexpr SDL_FingerID kMouseFinger = -0x4D4F555345;

}  // namespace

struct InputPump::Impl {
  InputPumpOptions options;
  SizeQuery query;
  glm::ivec2 window{720, 1280};
  glm::ivec2 drawable{720, 1280};
  std::map<SDL_FingerID, int> fingers;  // SDL finger -> our touch id, while it is down
  std::optional<SDL_FingerID> primary;  // the finger that acts as mouse button 0
  bool quit = false;

  // Drawable pixels per window unit; a 400 x 800 window with an 800 x 1600 drawable gives (2, 2).
  // The lower bound of 1 avoids a division by zero.
  [[nodiscard]] glm::vec2 scale() const { return glm::vec2(drawable) / glm::max(glm::vec2(window), glm::vec2(1.0F)); }
  // Window coordinates (top left, window units) to drawable pixels from the bottom left.
  [[nodiscard]] glm::vec2 from_window(int x, int y) const {
    const glm::vec2 s = scale();
    // The last window row maps to 0: with height 800 and scale 2, y = 799 gives 0 and y = 0 gives
    // 1598.
    return {static_cast<float>(x) * s.x, static_cast<float>(window.y - 1 - y) * s.y};
  }
  // Touch coordinates (0..1 of the window, from the top left) to drawable pixels.
  [[nodiscard]] glm::vec2 from_touch(float x, float y) const {
    return {x * static_cast<float>(drawable.x), (1.0F - y) * static_cast<float>(drawable.y)};
  }

  void resized(int w, int h) {
    // The scale must be read before window changes, as it is what carries the old ratio over: 400
    // x 800 with an 800 x 1600 drawable, resized to 500 x 900, gives 1000 x 1800. A size query can
    // then overwrite both values.
    const glm::vec2 s = scale();
    window = {w, h};
    drawable = glm::ivec2(glm::round(glm::vec2(window) * s));
    if (query) {
      query(window, drawable);
    }
  }

  // Finds the live touch with this id, or null. The pointer leads into the vector, so it is valid
  // only until touches grows.
  static Touch* find(std::vector<Touch>& touches, int id) {
    auto it = std::find_if(touches.begin(), touches.end(), [id](const Touch& t) {
      return t.finger_id == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled;
    });
    return it == touches.end() ? nullptr : &*it;
  }

  // The lowest id that no touch of this frame carries, as mobile engines number fingers.
  static int free_id(const std::vector<Touch>& touches) {
    // Ended touches still in the list block their ids too, so a finger landing in the frame in
    // which another lifts does not share its id. With 0 and 2 present the result is 1.
    for (int id = 0;; ++id) {
      if (std::none_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.finger_id == id; })) {
        return id;
      }
    }
  }

  void finger_down(InputState& input, std::vector<Touch>& touches, SDL_FingerID finger, glm::vec2 pos) {
    // A repeated down for a tracked finger would give it a second id and touch entry.
    if (fingers.count(finger) != 0) {
      return;
    }
    const int id = free_id(touches);
    fingers[finger] = id;
    touches.push_back({id, TouchPhase::Began, pos, glm::vec2(0.0F)});
    // Only the primary finger drives the pointer; further fingers are reported as touches alone.
    // The pointer moves first, so that the press falls at the finger's position.
    if (!primary) {
      primary = finger;
      input.move_pointer(pos);
      input.press();
    }
  }

  void finger_moved(InputState& input, std::vector<Touch>& touches, SDL_FingerID finger, glm::vec2 pos,
                    glm::vec2 delta) {
    auto it = fingers.find(finger);
    if (it == fingers.end()) {
      return;
    }
    if (Touch* t = find(touches, it->second); t != nullptr) {
      t->position = pos;
      // Several motions in one frame add up here, while position keeps just the latest.
      t->delta += delta;
      // A finger that went down this frame reports that first.
      if (t->phase != TouchPhase::Began) {
        t->phase = TouchPhase::Moved;
      }
    }
    if (primary == finger) {
      input.move_pointer(pos);
    }
  }

  void finger_up(InputState& input, std::vector<Touch>& touches, SDL_FingerID finger, glm::vec2 pos) {
    auto it = fingers.find(finger);
    if (it == fingers.end()) {
      return;
    }
    if (Touch* t = find(touches, it->second); t != nullptr) {
      // Adds the last stretch since the previous report: from (10, 10) to a lift at (14, 10) is
      // (4, 0). It must come before position is overwritten.
      t->delta += pos - t->position;
      t->position = pos;
      t->phase = TouchPhase::Ended;
    }
    fingers.erase(it);
    // Fingers still down do not inherit the pointer; it stays free until a new finger lands.
    if (primary == finger) {
      primary.reset();
      input.move_pointer(pos);
      input.release();
    }
  }

  void apply(const SDL_Event& e, InputState& input, std::vector<Touch>& touches) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          resized(e.window.data1, e.window.data2);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          quit = true;
        }
        break;
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) {
          break;  // SDL's copy of a finger, which we read as a finger
        }
        const glm::vec2 pos = from_window(e.motion.x, e.motion.y);
        if (options.mouse_as_touch && fingers.count(kMouseFinger) != 0) {
          const glm::vec2 s = scale();
          // SDL's y grows downwards, so the vertical movement changes sign.
          finger_moved(input, touches, kMouseFinger, pos,
                       {static_cast<float>(e.motion.xrel) * s.x, -static_cast<float>(e.motion.yrel) * s.y});
        } else if (!primary) {
          // Reached also with mouse_as_touch while the button is up, so the pointer still follows
          // the mouse. A finger that holds the pointer keeps the mouse from moving it.
          input.move_pointer(pos);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
          break;
        }
        const glm::vec2 pos = from_window(e.button.x, e.button.y);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (options.mouse_as_touch) {
          if (down) {
            finger_down(input, touches, kMouseFinger, pos);
          } else {
            finger_up(input, touches, kMouseFinger, pos);
          }
        } else if (!primary) {
          input.move_pointer(pos);
          if (down) {
            input.press();
          } else {
            input.release();
          }
        }
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) {
          break;  // SDL's copy of the mouse; mouse_as_touch does this our way
        }
        const glm::vec2 pos = from_touch(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERDOWN) {
          finger_down(input, touches, e.tfinger.fingerId, pos);
        } else if (e.type == SDL_FINGERMOTION) {
          // SDL gives finger movement as a fraction of the window, so it is scaled by the
          // drawable's size, with y flipped.
          const glm::vec2 delta(e.tfinger.dx * static_cast<float>(drawable.x),
                                -e.tfinger.dy * static_cast<float>(drawable.y));
          finger_moved(input, touches, e.tfinger.fingerId, pos, delta);
        } else {
          finger_up(input, touches, e.tfinger.fingerId, pos);
        }
        break;
      }
      default:
        break;
    }
  }
};

InputPump::InputPump(InputPumpOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}
InputPump::~InputPump() = default;

void InputPump::set_sizes(glm::ivec2 window, glm::ivec2 drawable) {
  // At least 1 x 1, so neither the scale nor the stored screen size can become zero.
  impl_->window = glm::max(window, glm::ivec2(1));
  impl_->drawable = glm::max(drawable, glm::ivec2(1));
}

void InputPump::set_size_query(SizeQuery query) {
  impl_->query = std::move(query);
}
void InputPump::set_mouse_as_touch(bool on) {
  impl_->options.mouse_as_touch = on;
}
bool InputPump::quit_requested() const {
  return impl_->quit;
}

bool InputPump::pump(InputState& input) {
  // Starting from the touches already in the input lets finger_moved and finger_up find fingers
  // that went down in earlier frames.
  std::vector<Touch> touches = input.touches();
  // Without SDL no window can have been opened, so there are no events to read.
  if (const Result<const SdlLibrary*>& sdl = SdlLibrary::get(); sdl.ok()) {
    SDL_Event e;
    while (sdl.value()->poll_event(&e) != 0) {
      impl_->apply(e, input, touches);
    }
  }
  input.set_touches(std::move(touches));
  // Set on every call, even without a resize event, so sizes given through set_sizes also reach
  // the input.
  input.set_screen_size(impl_->drawable);
  // quit is not cleared here, so every later call returns false as well.
  return !impl_->quit;
}

}  // namespace glide::platform
