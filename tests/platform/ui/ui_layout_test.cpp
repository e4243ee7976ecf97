// Canvas scaling and anchored layout across window sizes.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "ui_fixture.hpp"

namespace glide::platform::test {
namespace {

// Checks how canvas scale and anchors turn reference pixels into window pixels, and that a kept
// layout tree gives the same result as a fresh walk. Expected rectangles are worked out from the
// scale and the window size, then compared here edge by edge within 0.001 pixel, with the case
// named on failure. Rectangles are read only after a call to layout, which the tests make directly
// with a window size and without any input step.
void expect_rect(const UiScreenRect& got, glm::vec2 min, glm::vec2 max, const std::string& what) {
  constexpr float kTol = 1e-3F;
  EXPECT_NEAR(got.min.x, min.x, kTol) << what;
  EXPECT_NEAR(got.min.y, min.y, kTol) << what;
  EXPECT_NEAR(got.max.x, max.x, kTol) << what;
  EXPECT_NEAR(got.max.y, max.y, kTol) << what;
}

// One window size and canvas setting with the scale they must give. The reference resolution stays
// at the canvas default, so 720 x 1280 expects 720 / 1080 = 2/3.
struct ScaleCase {
  glm::ivec2 screen;
  const char* mode;
  float match;
  float scale;
};

TEST(CanvasScale, FollowsTheWindowPerMode) {
  // "shrink" takes the smaller of the width and height ratios: 1920 x 1080 gives min(1.78, 0.5625)
  // = 0.5625. "match" blends from the width ratio at 0 to the height ratio at 1, so 1080 x 2400
  // gives 1 and 2400 / 1920 = 1.25. At 0.5 the 2160 x 960 window gives sqrt(2 * 0.5) = 1.
  const ScaleCase cases[] = {
      {{720, 1280}, "shrink", 0.0F, 2.0F / 3.0F},
      {{1080, 1920}, "shrink", 0.0F, 1.0F},
      {{1440, 2560}, "shrink", 0.0F, 4.0F / 3.0F},
      // A taller phone keeps the width's scale, a landscape window the height's.
      {{1080, 2400}, "shrink", 0.0F, 1.0F},
      {{1920, 1080}, "shrink", 0.0F, 1080.0F / 1920.0F},
      {{1080, 2400}, "match", 1.0F, 1.25F},
      {{1080, 2400}, "match", 0.0F, 1.0F},
      // Twice as wide and half as tall: half-way in log space is exactly 1.
      {{2160, 960}, "match", 0.5F, 1.0F},
      // An unknown mode behaves as shrink.
      {{1920, 1080}, "stretchy", 0.0F, 1080.0F / 1920.0F},
  };
  for (const ScaleCase& c : cases) {
    // No world or object is needed: the scale follows from the component's fields and the window
    // size alone.
    Canvas canvas_settings;
    canvas_settings.scale_mode = c.mode;
    canvas_settings.match = c.match;
    EXPECT_NEAR(canvas_settings.scale_for(c.screen), c.scale, 1e-5F)
        << c.screen.x << "x" << c.screen.y << " " << c.mode << " " << c.match;
  }
}

// Each case places one rectangle; the expectation is written in reference pixels times the
// scale `s` plus fractions of the window size `w`.
struct AnchorCase {
  const char* name = "";
  RectSpec spec;
  // Functions instead of fixed corners, because every case is checked at several window sizes. The
  // test calls both without a null check, so each row has to supply them.
  glm::vec2 (*min)(float s, glm::vec2 screen) = nullptr;
  glm::vec2 (*max)(float s, glm::vec2 screen) = nullptr;
};

TEST(UiLayout, AnchorsAtThreePortraitSizesAndLandscape) {
  // The size is added to the span between the anchors, and the position moves the pivot. For the
  // bottom strip at 720 wide the scale is 2/3, so the width is 720 - 40 * 2/3 = 693.3, and the
  // centred pivot splits the margin evenly: x runs from 13.3 to 706.7.
  const AnchorCase cases[] = {
      {"centred fixed box",
       {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0.0F, 0.0F}, {400.0F, 200.0F}},
       [](float s, glm::vec2 w) { return w * 0.5F - glm::vec2(200.0F, 100.0F) * s; },
       [](float s, glm::vec2 w) { return w * 0.5F + glm::vec2(200.0F, 100.0F) * s; }},
      {"top-right corner, inset 20",
       {{1.0F, 1.0F}, {1.0F, 1.0F}, {1.0F, 1.0F}, {-20.0F, -20.0F}, {200.0F, 100.0F}},
       [](float s, glm::vec2 w) { return w - glm::vec2(220.0F, 120.0F) * s; },
       [](float s, glm::vec2 w) { return w - glm::vec2(20.0F, 20.0F) * s; }},
      {"bottom strip, 20 margins",
       {{0.0F, 0.0F}, {1.0F, 0.0F}, {0.5F, 0.0F}, {0.0F, 0.0F}, {-40.0F, 100.0F}},
       [](float s, glm::vec2) { return glm::vec2(20.0F, 0.0F) * s; },
       [](float s, glm::vec2 w) { return glm::vec2(w.x - 20.0F * s, 100.0F * s); }},
      {"full stretch", stretch(), [](float, glm::vec2) { return glm::vec2(0.0F); },
       [](float, glm::vec2 w) { return w; }},
      {"upper half, pivot at the bottom, raised 50",
       {{0.0F, 0.5F}, {1.0F, 1.0F}, {0.5F, 0.0F}, {0.0F, 50.0F}, {0.0F, 0.0F}},
       [](float s, glm::vec2 w) { return glm::vec2(0.0F, w.y * 0.5F + 50.0F * s); },
       [](float s, glm::vec2 w) { return glm::vec2(w.x, w.y + 50.0F * s); }},
  };
  // The three portrait windows share one aspect ratio and differ only in scale. In the landscape
  // one the scale is 0.5625 but the width is 1920, far more than 1080 * 0.5625 = 607.5, so mixing
  // up window fractions with scaled offsets would show.
  const glm::ivec2 screens[] = {{720, 1280}, {1080, 1920}, {1440, 2560}, {1920, 1080}};
  for (const glm::ivec2 screen : screens) {
    UiFixture f(screen);
    const float s = f.canvas.scale_for(screen);
    // Runs in step with the cases: made[i] is the object of cases[i], which the checking loop
    // relies on.
    std::vector<GameObject*> made;
    for (const AnchorCase& c : cases) {
      made.push_back(&f.add(c.name, c.spec));
    }
    f.ui.layout(f.world, screen);
    const glm::vec2 w(screen);
    for (std::size_t i = 0; i < made.size(); ++i) {
      const std::string what =
          std::string(cases[i].name) + " at " + std::to_string(screen.x) + "x" + std::to_string(screen.y);
      expect_rect(made[i]->get_component<UiRect>()->screen_rect(), cases[i].min(s, w), cases[i].max(s, w), what);
      const auto via_system = f.ui.rect_of(*made[i]);
      // An assertion that stops the test, because the next line dereferences the optional.
      ASSERT_TRUE(via_system.has_value()) << what;
      EXPECT_EQ(*via_system, made[i]->get_component<UiRect>()->screen_rect()) << what;
    }
  }
}

TEST(UiLayout, ChildrenLayOutInsideTheirParent) {
  UiFixture f({720, 1280});
  const float s = 2.0F / 3.0F;
  // A 600 x 300 panel with its bottom-left corner at (150, 900) reference pixels.
  GameObject& panel = f.add("Panel", box({150.0F, 900.0F}, {600.0F, 300.0F}));
  GameObject& fill = f.add("Fill", stretch(), &panel);
  // Anchored to the panel's bottom-right corner with a centred pivot, so it hangs half outside.
  // The corner lands at (500, 600) and the 60 reference pixels become 40, or 20 to each side.
  GameObject& badge = f.add("Badge", {{1.0F, 0.0F}, {1.0F, 0.0F}, {0.5F, 0.5F}, {0.0F, 0.0F}, {60.0F, 60.0F}}, &panel);
  // No rectangle of its own: takes its parent's.
  GameObject& plain = f.world.create_object("Plain", &badge);
  f.ui.layout(f.world, {720, 1280});

  const glm::vec2 panel_min = glm::vec2(150.0F, 900.0F) * s;
  const glm::vec2 panel_max = glm::vec2(750.0F, 1200.0F) * s;
  expect_rect(*f.ui.rect_of(panel), panel_min, panel_max, "panel");
  expect_rect(*f.ui.rect_of(fill), panel_min, panel_max, "stretched child");
  const glm::vec2 corner(panel_max.x, panel_min.y);
  expect_rect(*f.ui.rect_of(badge), corner - glm::vec2(30.0F * s), corner + glm::vec2(30.0F * s), "badge on corner");
  // An inherited rectangle is the same value, so this compares exactly and not within a tolerance.
  EXPECT_EQ(*f.ui.rect_of(plain), *f.ui.rect_of(badge));
  // The canvas itself covers the window.
  expect_rect(*f.ui.rect_of(f.canvas_object), glm::vec2(0.0F), glm::vec2(720.0F, 1280.0F), "canvas");
}

TEST(UiLayout, NoRectOutsideAnActiveEnabledCanvas) {
  UiFixture f;
  GameObject& button = f.add("Button", box({0.0F, 0.0F}, {10.0F, 10.0F}));
  GameObject& loose = f.world.create_object("Loose");
  // It has a rectangle component but no canvas above it, so it still gets no screen rectangle.
  loose.add_component<UiRect>();
  f.ui.layout(f.world, {1080, 1920});
  EXPECT_TRUE(f.ui.rect_of(button).has_value());
  EXPECT_FALSE(f.ui.rect_of(loose).has_value());
  // There is no second layout after this or the later switches: rect_of has to take the current
  // state into account by itself.
  button.set_active(false);
  EXPECT_FALSE(f.ui.rect_of(button).has_value());
  // Back on, so that the canvas switch alone explains the last result.
  button.set_active(true);
  f.canvas.set_enabled(false);
  EXPECT_FALSE(f.ui.rect_of(button).has_value());
}

TEST(UiLayout, UnknownScaleModeWarnsOnce) {
  UiFixture f;
  f.canvas.scale_mode = "fit";
  f.ui.layout(f.world, {1080, 1920});
  // The same bad value is met again and must stay silent, or a layout run every frame would flood
  // the log.
  f.ui.layout(f.world, {1080, 1920});
  ASSERT_EQ(f.warnings(), 1);
  const std::string& line = f.world.log().lines().back().text;
  EXPECT_NE(line.find("Canvas"), std::string::npos) << line;
  EXPECT_NE(line.find("scale_mode"), std::string::npos) << line;
}

// The layout keeps the tree it walked until the hierarchy changes: after every kind of change it
// must place and draw exactly what a UI that never saw the world before does.
TEST(UiLayout, AKeptTreeFollowsEveryChangeAsAFreshWalkWould) {
  UiFixture f({720, 1280});
  GameObject& panel = f.add("Panel", box({100.0F, 400.0F}, {600.0F, 300.0F}));
  Button& ok = f.add_button("Ok", box({20.0F, 20.0F}, {200.0F, 80.0F}), &panel);
  GameObject& badge = f.add("Badge", stretch(), &panel);
  Image& badge_image = badge.add_component<Image>();
  // A second root outside the fixture's canvas, so that a later step can move a button to another
  // tree and then nest one canvas inside the other.
  GameObject& other_root = f.world.create_object("Other Canvas");
  Canvas& other_canvas = other_root.add_component<Canvas>();
  GameObject& footer = f.add("Footer", box({0.0F, 0.0F}, {1080.0F, 100.0F}), &other_root);
  footer.add_component<Image>();
  // The steps capture this by reference, so the resize holds for its own step and all that follow.
  glm::ivec2 screen{720, 1280};
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other and their order matters. Badge goes last, because earlier steps
  // write to it and its image through references and hang the other canvas under it.
  const Step steps[] = {
      {"as built", [] {}},
      {"a rectangle's field written",
       [&] {
         badge.get_component<UiRect>()->size = {-40.0F, -40.0F};
       }},
      {"a canvas setting written",
       [&] {
         // The reference now equals the window, so the scale goes from 2/3 to 1 without any change
         // to the hierarchy. A kept tree must still read settings anew.
         f.canvas.reference_resolution = {720.0F, 1280.0F};
       }},
      {"the window resized",
       [&] {
         screen = {1280, 720};
       }},
      {"an image switched off", [&] { badge_image.set_enabled(false); }},
      {"a panel switched off", [&] { panel.set_active(false); }},
      {"the panel back on", [&] { panel.set_active(true); }},
      {"a button moved to another tree", [&] { ok.game_object().transform().set_parent(&footer.transform(), false); }},
      {"a canvas switched off", [&] { f.canvas.set_enabled(false); }},
      {"the canvas back on", [&] { f.canvas.set_enabled(true); }},
      {"a canvas nested under another", [&] { other_root.transform().set_parent(&badge.transform(), false); }},
      {"an image added", [&] { panel.add_component<Image>(); }},
      {"an object made under the canvas",
       [&] {
         f.add("Late", box({0.0F, 0.0F}, {50.0F, 50.0F})).add_component<Image>();
       }},
      {"an object destroyed",
       [&] {
         f.world.destroy(badge);
         f.world.flush_destroyed();
       }},
  };
  (void)other_canvas;
  for (const Step& step : steps) {
    step.change();
    f.ui.layout(f.world, screen);
    // A copy, so the result stays fixed whatever is built afterwards.
    const UiDrawList kept = f.ui.build_draw_list(f.world);
    // Rectangles live on their components, so read the kept layout's before the fresh one writes.
    std::vector<std::optional<UiScreenRect>> kept_rects;
    for (const auto& object : f.world.objects()) {
      kept_rects.push_back(f.ui.rect_of(*object));
    }
    // Made anew for each step, so it carries nothing over from the steps before. It is not added
    // to the world and leaves the fixture's own system in place.
    UiSystem fresh;
    fresh.layout(f.world, screen);
    const UiDrawList& walked = fresh.build_draw_list(f.world);
    // Stops on a mismatch, since the loop below indexes both lists by the same count.
    ASSERT_EQ(kept.quads.size(), walked.quads.size()) << step.what;
    for (std::size_t i = 0; i < kept.quads.size(); ++i) {
      EXPECT_EQ(kept.quads[i].min, walked.quads[i].min) << step.what << ", quad " << i;
      EXPECT_EQ(kept.quads[i].max, walked.quads[i].max) << step.what << ", quad " << i;
      EXPECT_EQ(kept.quads[i].color, walked.quads[i].color) << step.what << ", quad " << i;
    }
    EXPECT_EQ(f.ui.reference_scale(), fresh.reference_scale()) << step.what;
    // No object is made or destroyed between the two passes, so index i means the same object in
    // both. Optionals are compared, so a rectangle that only one system reports fails as well.
    for (std::size_t i = 0; i < kept_rects.size(); ++i) {
      const GameObject& object = *f.world.objects()[i];
      EXPECT_EQ(kept_rects[i], fresh.rect_of(object)) << step.what << ", " << object.name();
    }
  }
}

}  // namespace
}  // namespace glide::platform::test
