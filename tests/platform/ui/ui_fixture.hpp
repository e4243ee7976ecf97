#pragma once
// A hand-built world with one canvas, a UI system and an input state, for the UI tests.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <stdexcept>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_state.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"

namespace glide::platform::test {

/// Counts the operations buttons and events fire at it.
class ClickCounter final : public Component {
 public:
  static constexpr const char* kTypeName = "UiTestClickCounter";
  static void describe(TypeBuilder<ClickCounter>& t) {
    t.method("hit", &ClickCounter::hit);
    t.method("boom", &ClickCounter::boom);
  }
  int hits = 0;
  void hit() { ++hits; }
  void boom() { throw std::runtime_error("operation failed"); }
};

/// An anchored rectangle in one call: anchors, pivot, position and size in reference pixels.
struct RectSpec {
  glm::vec2 anchor_min{0.5F};
  glm::vec2 anchor_max{0.5F};
  glm::vec2 pivot{0.5F};
  glm::vec2 position{0.0F};
  glm::vec2 size{100.0F};
};

/// A box pinned at the bottom-left corner of its parent, in reference pixels.
inline RectSpec box(glm::vec2 min, glm::vec2 size) {
  return {{0.0F, 0.0F}, {0.0F, 0.0F}, {0.0F, 0.0F}, min, size};
}

/// A rectangle that covers its parent.
inline RectSpec stretch() {
  return {{0.0F, 0.0F}, {1.0F, 1.0F}, {0.5F, 0.5F}, {0.0F, 0.0F}, {0.0F, 0.0F}};
}

class UiFixture {
 public:
  explicit UiFixture(glm::ivec2 screen = {1080, 1920}, std::string font = UiSystem::kDefaultFontPath)
      : ui(world.add_system(std::make_unique<UiSystem>(std::move(font)))),
        input(world.add_system(std::make_unique<InputState>())),
        canvas_object(world.create_object("Canvas")),
        canvas(canvas_object.add_component<Canvas>()),
        counter(world.create_object("Counter").add_component<ClickCounter>()) {
    world.log().set_quiet(true);
    input.set_screen_size(screen);
  }

  /// A UI object with an anchored rectangle under `parent` (the canvas when null).
  GameObject& add(const std::string& name, const RectSpec& spec, GameObject* parent = nullptr) {
    GameObject& o = world.create_object(name, parent != nullptr ? parent : &canvas_object);
    UiRect& r = o.add_component<UiRect>();
    r.anchor_min = spec.anchor_min;
    r.anchor_max = spec.anchor_max;
    r.pivot = spec.pivot;
    r.position = spec.position;
    r.size = spec.size;
    return o;
  }
  /// An object with an image and a button that counts its clicks on `counter`.
  Button& add_button(const std::string& name, const RectSpec& spec, GameObject* parent = nullptr) {
    GameObject& o = add(name, spec, parent);
    o.add_component<Image>();
    Button& b = o.add_component<Button>();
    bind(b.on_click, "hit");
    return b;
  }
  void bind(EventList& e, const char* operation) { e.bind(counter, *type_of<ClickCounter>().method(operation)); }

  /// Runs the UI's part of one frame with the input fed so far, then clears the input edges.
  void frame() {
    ui.layout(world, input.screen_size());
    ui.dispatch_input(world, input);
    input.end_frame();
  }
  void press(glm::vec2 at) {
    input.move_pointer(at);
    input.press();
    frame();
  }
  void move(glm::vec2 to) {
    input.move_pointer(to);
    frame();
  }
  void release(glm::vec2 at) {
    input.move_pointer(at);
    input.release();
    frame();
  }
  /// A press and a release at one point, in separate frames.
  void tap(glm::vec2 at) {
    press(at);
    release(at);
  }
  const UiDrawList& draw() {
    ui.layout(world, input.screen_size());
    return ui.build_draw_list(world);
  }
  [[nodiscard]] int warnings() {
    int n = 0;
    for (const LogLine& l : world.log().lines()) {
      n += l.level == LogLevel::Warning ? 1 : 0;
    }
    return n;
  }

  World world;
  UiSystem& ui;
  InputState& input;
  GameObject& canvas_object;
  Canvas& canvas;
  ClickCounter& counter;
};

}  // namespace glide::platform::test
