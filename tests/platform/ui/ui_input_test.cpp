// Clicks: where a button's rectangle ends, press/release pairing, stacking and switches.

#include <gtest/gtest.h>

#include "ui_fixture.hpp"

namespace glide::platform::test {
namespace {

// Feeds pointer gestures through the UI system and reads click counters to pin down which button,
// if any, a press and a release fire. The tests build a UiFixture, add rectangles in reference
// pixels, tap at screen pixels and compare hits. Each gesture goes through frame(), which lays
// out, dispatches the input and then clears its edges. Counters keep their totals within a
// fixture, so later expectations in one test build on earlier taps.
struct EdgeCase {
  glm::vec2 at;
  bool clicks;
};

TEST(ButtonHit, EdgesAtReferenceScale) {
  UiFixture f({1080, 1920});
  // Covers pixels 100..299 across and 200..399 up.
  f.add_button("B", box({100.0F, 200.0F}, {200.0F, 200.0F}));
  // The right edge is 100 + 200 = 300 and the top edge 200 + 200 = 400. Both are already outside,
  // while 299.9 is still inside: the lower bounds are inclusive and the upper ones exclusive.
  const EdgeCase cases[] = {
      {{100.0F, 200.0F}, true},                             // bottom-left edge pixel
      {{299.0F, 399.0F}, true},                             // top-right edge pixel
      {{299.9F, 300.0F}, true},  {{99.0F, 300.0F}, false},  // one pixel left
      {{300.0F, 300.0F}, false},                            // one pixel right
      {{200.0F, 199.0F}, false},                            // one pixel below
      {{200.0F, 400.0F}, false},                            // one pixel above
  };
  for (const EdgeCase& c : cases) {
    // One fixture serves the whole table, so each tap is judged by the difference it makes to the
    // running total.
    const int before = f.counter.hits;
    f.tap(c.at);
    EXPECT_EQ(f.counter.hits - before, c.clicks ? 1 : 0) << "tap at " << c.at.x << ", " << c.at.y;
  }
}

TEST(ButtonHit, EdgesFollowTheCanvasScale) {
  // At 1440 x 2560 (scale 4/3) this button spans 133.3..401.3 across and 266.7..534.7 up.
  UiFixture f({1440, 2560});
  f.add_button("B", box({100.0F, 200.0F}, {201.0F, 201.0F}));
  // The pointer coordinate counts as given, with no half-pixel offset: 401.0 lies below the edge
  // at 301 * 4/3 = 401.3 and hits, although that pixel's centre, 401.5, would miss.
  const EdgeCase cases[] = {
      {{134.0F, 267.0F}, true},  {{401.0F, 534.0F}, true},  {{133.0F, 300.0F}, false},
      {{402.0F, 300.0F}, false}, {{200.0F, 266.0F}, false}, {{200.0F, 535.0F}, false},
  };
  for (const EdgeCase& c : cases) {
    const int before = f.counter.hits;
    f.tap(c.at);
    EXPECT_EQ(f.counter.hits - before, c.clicks ? 1 : 0) << "tap at " << c.at.x << ", " << c.at.y;
  }
}

TEST(ButtonClick, PressAndReleaseMustBothLandOnTheButton) {
  const glm::vec2 inside(150.0F, 150.0F);
  const glm::vec2 outside(500.0F, 500.0F);
  struct Gesture {
    const char* name;
    void (*run)(UiFixture& f, glm::vec2 in, glm::vec2 out);
    int clicks;
  };
  // The inside point is the middle of a box spanning 100..200 on both axes. What happens between
  // press and release does not matter, as long as both ends of the gesture are on the button.
  const Gesture gestures[] = {
      {"tap", [](UiFixture& f, glm::vec2 in, glm::vec2) { f.tap(in); }, 1},
      {"press inside, release outside",
       [](UiFixture& f, glm::vec2 in, glm::vec2 out) {
         f.press(in);
         f.release(out);
       },
       0},
      {"press outside, release inside",
       [](UiFixture& f, glm::vec2 in, glm::vec2 out) {
         f.press(out);
         f.release(in);
       },
       0},
      {"drag out and back, release inside",
       [](UiFixture& f, glm::vec2 in, glm::vec2 out) {
         f.press(in);
         f.move(out);
         f.move(in);
         f.release(in);
       },
       1},
      {"press and release within one frame",
       [](UiFixture& f, glm::vec2 in, glm::vec2) {
         // Both edges are fed before a single frame(), so one dispatch has to pair them. tap()
         // cannot show this, because it runs a frame after the press and another after the
         // release.
         f.input.move_pointer(in);
         f.input.press();
         f.input.release();
         f.frame();
       },
       1},
      {"held without a release",
       [](UiFixture& f, glm::vec2 in, glm::vec2) {
         // The move runs a second frame with the pointer still down, so holding must neither click
         // nor repeat.
         f.press(in);
         f.move(in);
       },
       0},
  };
  for (const Gesture& g : gestures) {
    // A fresh fixture per gesture, because the held one ends with the pointer down and would carry
    // that state into the next row.
    UiFixture f;
    f.add_button("B", box({100.0F, 100.0F}, {100.0F, 100.0F}));
    g.run(f, inside, outside);
    EXPECT_EQ(f.counter.hits, g.clicks) << g.name;
  }
}

TEST(ButtonClick, TopmostHitWins) {
  UiFixture f;
  // Two overlapping buttons: the later sibling draws on top.
  Button& under = f.add_button("Under", box({0.0F, 0.0F}, {200.0F, 200.0F}));
  Button& over = f.add_button("Over", box({100.0F, 100.0F}, {200.0F, 200.0F}));
  ClickCounter& second = f.world.create_object("Second").add_component<ClickCounter>();
  // add_button has already bound the shared counter, and bind adds to a list. Without the empty
  // list a tap on Over would count on both counters.
  over.on_click = EventList{};
  over.on_click.bind(second, *type_of<ClickCounter>().method("hit"));

  f.tap({150.0F, 150.0F});  // the overlap
  EXPECT_EQ(second.hits, 1);
  EXPECT_EQ(f.counter.hits, 0);
  f.tap({50.0F, 50.0F});  // only the one underneath
  EXPECT_EQ(f.counter.hits, 1);

  // A child of the lower button draws after it but before the later sibling.
  GameObject& child_label = f.add("Label", stretch(), &under.game_object());
  // The image stretches over the lower button and so covers the overlap point too. If children
  // were ordered after all siblings it would be topmost here, and the press would go to Under
  // instead of Over.
  child_label.add_component<Image>();
  f.tap({150.0F, 150.0F});
  EXPECT_EQ(second.hits, 2);
}

TEST(ButtonClick, WhatCoversAButtonDecidesTheClick) {
  struct Cover {
    const char* name;
    void (*make)(UiFixture& f, GameObject& button);
    int clicks;
  };
  // Each cover is made after the button and so draws above it. To take the press it must be
  // active, enabled and a raycast target, which an Image is by default and a Text is not. An image
  // below the button in the hierarchy counts as part of the button.
  const Cover covers[] = {
      {"nothing", [](UiFixture&, GameObject&) {}, 1},
      {"a panel image on top takes the press",
       [](UiFixture& f, GameObject&) { f.add("Panel", stretch()).add_component<Image>(); }, 0},
      {"a panel image that is no raycast target lets it through",
       [](UiFixture& f, GameObject&) { f.add("Panel", stretch()).add_component<Image>().raycast_target = false; }, 1},
      {"a switched-off panel image lets it through",
       [](UiFixture& f, GameObject&) { f.add("Panel", stretch()).add_component<Image>().set_enabled(false); }, 1},
      {"an inactive panel lets it through",
       [](UiFixture& f, GameObject&) {
         // The image keeps its own enabled and raycast flags; only the object's active state takes
         // it out of the hit test.
         GameObject& p = f.add("Panel", stretch());
         p.add_component<Image>();
         p.set_active(false);
       },
       1},
      {"a label on top lets it through",
       [](UiFixture& f, GameObject&) { f.add("Caption", stretch()).add_component<Text>().set_text("GO"); }, 1},
      {"a raycast label on top takes the press",
       [](UiFixture& f, GameObject&) { f.add("Caption", stretch()).add_component<Text>().raycast_target = true; }, 0},
      {"the button's own child image presses the button",
       [](UiFixture& f, GameObject& b) { f.add("Icon", stretch(), &b).add_component<Image>(); }, 1},
  };
  for (const Cover& c : covers) {
    UiFixture f;
    Button& b = f.add_button("B", box({100.0F, 100.0F}, {100.0F, 100.0F}));
    c.make(f, b.game_object());
    f.tap({150.0F, 150.0F});
    EXPECT_EQ(f.counter.hits, c.clicks) << c.name;
  }
}

TEST(ButtonClick, SwitchedOffButtonsNeverClickAndStillCoverWhatIsBehind) {
  struct Switch {
    const char* name;
    void (*apply)(Button& b);
  };
  // Neither switch touches the button's Image, and it is the image that takes the press.
  const Switch switches[] = {
      {"button component off", [](Button& b) { b.set_enabled(false); }},
      {"not interactable", [](Button& b) { b.interactable = false; }},
  };
  for (const Switch& s : switches) {
    UiFixture f;
    Button& behind = f.add_button("Behind", box({0.0F, 0.0F}, {400.0F, 400.0F}));
    ClickCounter& other = f.world.create_object("Other").add_component<ClickCounter>();
    // A counter of its own tells a press that fell through to Behind from a click on Front.
    behind.on_click = EventList{};
    behind.on_click.bind(other, *type_of<ClickCounter>().method("hit"));
    Button& front = f.add_button("Front", box({100.0F, 100.0F}, {100.0F, 100.0F}));
    s.apply(front);
    f.tap({150.0F, 150.0F});
    EXPECT_EQ(f.counter.hits, 0) << s.name;
    EXPECT_EQ(other.hits, 0) << s.name << ": the front button's image still covers";
  }
}

TEST(ButtonClick, InactivePanelsCannotBeClicked) {
  UiFixture f;
  GameObject& panel = f.add("Panel", stretch());
  panel.add_component<Image>();
  f.add_button("Next", box({100.0F, 100.0F}, {100.0F, 100.0F}), &panel);
  // Only the parent is switched. The button's own flag stays on, so the hit test has to respect
  // the state of its ancestors.
  panel.set_active(false);
  f.tap({150.0F, 150.0F});
  EXPECT_EQ(f.counter.hits, 0);
  panel.set_active(true);
  f.tap({150.0F, 150.0F});
  EXPECT_EQ(f.counter.hits, 1);
  f.canvas.set_enabled(false);
  f.tap({150.0F, 150.0F});
  EXPECT_EQ(f.counter.hits, 1) << "a switched-off canvas takes no clicks";
}

TEST(ButtonClick, ChangesBetweenPressAndReleaseCancelTheClick) {
  struct Change {
    const char* name;
    void (*apply)(UiFixture& f, Button& b);
  };
  // Each change comes after a valid press and before the release frame, so the conditions for a
  // click have to hold at the release as well.
  const Change changes[] = {
      {"object deactivated", [](UiFixture&, Button& b) { b.game_object().set_active(false); }},
      {"button switched off", [](UiFixture&, Button& b) { b.set_enabled(false); }},
      {"covered by a new panel", [](UiFixture& f, Button&) { f.add("Panel", stretch()).add_component<Image>(); }},
      {"input switched off", [](UiFixture& f, Button&) { f.ui.set_input_enabled(false); }},
  };
  for (const Change& c : changes) {
    UiFixture f;
    Button& b = f.add_button("B", box({100.0F, 100.0F}, {100.0F, 100.0F}));
    f.press({150.0F, 150.0F});
    // Proves that the press was taken, so the zero hits below come from the change and not from a
    // miss.
    EXPECT_EQ(f.ui.pressed_button(), &b) << c.name;
    c.apply(f, b);
    f.release({150.0F, 150.0F});
    EXPECT_EQ(f.counter.hits, 0) << c.name;
    // The release ends the gesture even when the click is cancelled; a button still held here
    // would leak into the next one.
    EXPECT_EQ(f.ui.pressed_button(), nullptr) << c.name;
  }
}

TEST(ButtonClick, EveryBindingFiresAndAFailingOneIsReported) {
  UiFixture f;
  Button& b = f.add_button("B", box({100.0F, 100.0F}, {100.0F, 100.0F}));
  // add_button has bound "hit" once already. Binding it again is not merged with the first, so one
  // tap counts 2.
  f.bind(b.on_click, "hit");
  f.tap({150.0F, 150.0F});
  EXPECT_EQ(f.counter.hits, 2);

  Button& bad = f.add_button("Bad", box({300.0F, 100.0F}, {100.0F, 100.0F}));
  bad.on_click = EventList{};
  f.bind(bad.on_click, "boom");
  // The operation throws, and the dispatch has to turn that into one logged warning that names the
  // operation, so a failing binding does not end the frame.
  EXPECT_NO_THROW(f.tap({350.0F, 150.0F}));
  EXPECT_EQ(f.warnings(), 1);
  EXPECT_NE(f.world.log().lines().back().text.find("boom"), std::string::npos);
}

TEST(ButtonClick, DisabledInputClicksNothingUntilResumed) {
  UiFixture f;
  f.add_button("B", box({100.0F, 100.0F}, {100.0F, 100.0F}));
  f.ui.set_input_enabled(false);
  f.tap({150.0F, 150.0F});
  EXPECT_EQ(f.counter.hits, 0);
  // The earlier tap is lost and not queued: the total after resuming is 1, not 2.
  f.ui.set_input_enabled(true);
  f.tap({150.0F, 150.0F});
  EXPECT_EQ(f.counter.hits, 1);
}

}  // namespace
}  // namespace glide::platform::test
