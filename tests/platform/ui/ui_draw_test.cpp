// The draw list: what each image and panel contributes, in which order.

#include <gtest/gtest.h>

#include "ui_fixture.hpp"

namespace glide::platform::test {
namespace {

/// The flat (untextured) quads of a list.
std::vector<UiQuad> flat(const UiDrawList& list) {
  std::vector<UiQuad> out;
  for (const UiQuad& q : list.quads) {
    if (!q.textured) {
      out.push_back(q);
    }
  }
  return out;
}

// The new image is placed under `parent`, or directly under the fixture's canvas when `parent` is
// null. Only the colour is set, so a test adjusts fill, radius and the rest through the returned
// reference.
Image& add_image(UiFixture& f, const std::string& name, const RectSpec& spec, glm::vec4 color,
                 GameObject* parent = nullptr) {
  Image& i = f.add(name, spec, parent).add_component<Image>();
  i.color = color;
  return i;
}

// `amount` is the raw value handed to the setter, before clamping. `width` is read only when
// `drawn` is true.
struct FillCase {
  const char* fill;
  float amount;
  bool drawn;
  float width;  ///< of the drawn quad, from the left edge
};

// The bar starts at x = 100 and is 400 wide, so an amount of 0.25 must give a quad from 100 to
// 200. The left edge and both vertical edges stay put whatever the amount; only the right edge
// moves.
TEST(ImageFill, AmountCutsTheQuadFromTheLeft) {
  const FillCase cases[] = {
      {"horizontal", 0.0F, false, 0.0F},
      {"horizontal", 0.5F, true, 200.0F},
      {"horizontal", 1.0F, true, 400.0F},
      {"horizontal", 0.25F, true, 100.0F},
      // Out-of-range amounts are clamped.
      {"horizontal", 1.7F, true, 400.0F},
      {"horizontal", -1.0F, false, 0.0F},
      // Without a fill the amount is ignored.
      {"none", 0.0F, true, 400.0F},
      {"none", 0.5F, true, 400.0F},
  };
  for (const FillCase& c : cases) {
    // Each case gets its own fixture, so the quad count reflects one bar alone.
    UiFixture f;
    Image& bar = add_image(f, "Bar", box({100.0F, 300.0F}, {400.0F, 40.0F}), glm::vec4(0.2F, 0.9F, 0.3F, 1.0F));
    bar.fill = c.fill;
    bar.set_fill_amount(c.amount);
    const auto quads = flat(f.draw());
    const std::string what = std::string(c.fill) + " " + std::to_string(c.amount);
    // A fill cut down to nothing must emit no quad at all, not one of zero width.
    if (!c.drawn) {
      EXPECT_TRUE(quads.empty()) << what;
      continue;
    }
    // Stops here on a wrong count, because the checks below index the first quad.
    ASSERT_EQ(quads.size(), 1U) << what;
    EXPECT_FLOAT_EQ(quads[0].min.x, 100.0F) << what;
    EXPECT_FLOAT_EQ(quads[0].max.x - quads[0].min.x, c.width) << what;
    EXPECT_FLOAT_EQ(quads[0].min.y, 300.0F) << what;
    EXPECT_FLOAT_EQ(quads[0].max.y, 340.0F) << what;
    EXPECT_EQ(quads[0].color, glm::vec4(0.2F, 0.9F, 0.3F, 1.0F)) << what;
  }
}

TEST(ImageFill, AccessorClampsAndUnknownFillWarnsOnce) {
  // This image belongs to no object and is never drawn, so the clamping seen here has to happen in
  // the accessors rather than in layout or drawing.
  Image probe;
  probe.set_fill_amount(3.0F);
  EXPECT_EQ(probe.fill_amount(), 1.0F);
  probe.set_fill_amount(-0.5F);
  EXPECT_EQ(probe.fill_amount(), 0.0F);

  UiFixture f;
  Image& bar = add_image(f, "Bar", box({0.0F, 0.0F}, {100.0F, 10.0F}), glm::vec4(1.0F));
  bar.fill = "radial";
  bar.set_fill_amount(0.5F);
  EXPECT_EQ(flat(f.draw()).size(), 1U) << "drawn unfilled";
  // The second draw meets the same unknown fill again, yet the warning count below must stay at
  // one. The message has to name both the object and the field, so that the bad value can be found
  // in a scene.
  f.draw();
  ASSERT_EQ(f.warnings(), 1);
  const std::string& line = f.world.log().lines().back().text;
  EXPECT_NE(line.find("Bar"), std::string::npos) << line;
  EXPECT_NE(line.find("fill"), std::string::npos) << line;
}

// Drawing walks the tree parent first and finishes a subtree before the next sibling: A's child
// therefore comes before B, although both are one step after A in some branch.
TEST(UiDraw, HierarchyOrderBackToFront) {
  UiFixture f;
  // Colours mark the order: red is the canvas background, then A, A's child, then B.
  f.canvas_object.add_component<Image>().color = {1, 0, 0, 1};
  GameObject& a = f.add("A", box({0, 0}, {50, 50}));
  a.add_component<Image>().color = {0, 1, 0, 1};
  add_image(f, "A child", box({0, 0}, {10, 10}), {0, 0, 1, 1}, &a);
  add_image(f, "B", box({60, 0}, {50, 50}), {1, 1, 0, 1});
  const auto quads = flat(f.draw());
  ASSERT_EQ(quads.size(), 4U);
  EXPECT_EQ(quads[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(quads[0].max, glm::vec2(1080, 1920)) << "the canvas covers the window";
  EXPECT_EQ(quads[1].color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(quads[2].color, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(quads[3].color, glm::vec4(1, 1, 0, 1));

  // A second canvas, later in the scene, draws over the first.
  GameObject& top = f.world.create_object("Top canvas");
  top.add_component<Canvas>();
  top.add_component<Image>().color = {1, 1, 1, 0.5F};
  const auto again = flat(f.draw());
  ASSERT_EQ(again.size(), 5U);
  EXPECT_EQ(again.back().color, glm::vec4(1, 1, 1, 0.5F));
}

// Disabling a component removes its own quads but leaves the object active, so its children are
// still laid out and drawn. Deactivating the object would take the children away too.
TEST(UiDraw, SwitchedOffComponentsHideOnlyThemselves) {
  UiFixture f;
  // A progress bar: the frame's image goes off, the fill on its first child stays.
  Image& frame = add_image(f, "Bar", box({100, 100}, {400, 40}), {0.1F, 0.1F, 0.1F, 1});
  // Stretching gives the fill its parent's rectangle, x from 100 to 500. Half of that width is
  // 200, which puts the right edge at 300 in the check below.
  Image& fill = add_image(f, "Fill", stretch(), {0, 1, 0, 1}, &frame.game_object());
  fill.fill = "horizontal";
  fill.set_fill_amount(0.5F);
  Text& label = frame.game_object().add_component<Text>();
  label.set_text("LEVEL 3");

  frame.set_enabled(false);
  label.set_enabled(false);
  const UiDrawList& list = f.draw();
  ASSERT_EQ(list.quads.size(), 1U) << "no frame, no label: only the fill";
  EXPECT_EQ(list.quads[0].color, glm::vec4(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(list.quads[0].max.x, 300.0F);

  fill.set_enabled(false);
  EXPECT_TRUE(f.draw().quads.empty());

  frame.set_enabled(true);
  label.set_enabled(true);
  const UiDrawList& on = f.draw();
  // The fill is still off, so the single untextured quad is the frame; whatever exceeds it in the
  // full list comes from the label.
  EXPECT_EQ(flat(on).size(), 1U);
  EXPECT_GT(on.quads.size(), 1U) << "the label's glyphs are back";
}

TEST(UiDraw, InactiveObjectsAndCanvasesEmitNothing) {
  UiFixture f;
  GameObject& panel = f.add("Panel", stretch());
  panel.add_component<Image>();
  add_image(f, "Inside", box({10, 10}, {10, 10}), {1, 1, 1, 1}, &panel);
  panel.add_component<Text>().set_text("WELL DONE");
  panel.set_active(false);
  EXPECT_TRUE(f.draw().quads.empty());
  panel.set_active(true);
  EXPECT_FALSE(f.draw().quads.empty());
  f.canvas.set_enabled(false);
  EXPECT_TRUE(f.draw().quads.empty());
  f.canvas.set_enabled(true);
  // The canvas component was just switched back on, so this checks the object's active state
  // separately. It stays inactive for the last check, where a quad could then come only from the
  // loose image.
  f.canvas_object.set_active(false);
  EXPECT_TRUE(f.draw().quads.empty());
  // Images outside any canvas are not UI.
  f.world.create_object("Loose").add_component<Image>();
  EXPECT_TRUE(f.draw().quads.empty());
}

// The blocker is added after the button and so lies in front of it. Zero alpha drops its quad,
// leaving just the button's, but it still catches the tap and the button's counter stays at zero.
TEST(UiDraw, FullyTransparentImagesDrawNothingButStillTakePresses) {
  UiFixture f;
  f.add_button("B", box({0, 0}, {100, 100}));
  add_image(f, "Blocker", stretch(), {0, 0, 0, 0});
  EXPECT_EQ(flat(f.draw()).size(), 1U);
  f.tap({50, 50});
  EXPECT_EQ(f.counter.hits, 0);
}

TEST(UiDraw, PressedButtonIsTintedWhileThePointerIsOverIt) {
  UiFixture f;
  Button& b = f.add_button("B", box({0, 0}, {100, 100}));
  b.pressed_tint = {0.5F, 0.5F, 0.5F, 1.0F};
  const glm::vec4 white(1.0F);
  const glm::vec4 tinted(0.5F, 0.5F, 0.5F, 1.0F);
  EXPECT_EQ(flat(f.draw())[0].color, white);
  f.press({50, 50});
  EXPECT_EQ(flat(f.ui.build_draw_list(f.world))[0].color, tinted);
  // Leaving the button removes the tint without ending the press: moving back tints it again with
  // no second press. Only the release ends it, even with the pointer still over the button.
  f.move({500, 500});
  EXPECT_EQ(flat(f.ui.build_draw_list(f.world))[0].color, white) << "dragged off";
  f.move({50, 50});
  EXPECT_EQ(flat(f.ui.build_draw_list(f.world))[0].color, tinted);
  f.release({50, 50});
  EXPECT_EQ(flat(f.ui.build_draw_list(f.world))[0].color, white);
}

TEST(UiDraw, OverlaysComeAfterTheSceneUiUntilTheNextLayout) {
  UiFixture f;
  add_image(f, "Panel", stretch(), {0, 0, 1, 1});
  // Layout comes first because it discards the overlays queued so far; calling it after them would
  // leave only the panel.
  f.ui.layout(f.world, {1080, 1920});
  f.ui.overlay_quad({{0, 0}, {1080, 200}}, {0, 0, 0, 0.8F});
  f.ui.overlay_text("SKIP", {{0, 0}, {1080, 200}}, 60.0F, {1, 1, 1, 1});
  f.ui.overlay_quad({{900, 0}, {1080, 200}}, {1, 0, 0, 1});
  const UiDrawList& list = f.ui.build_draw_list(f.world);
  ASSERT_GE(list.quads.size(), 7U);  // panel, strip, four glyphs, corner
  EXPECT_EQ(list.quads[0].color, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(list.quads[1].color, glm::vec4(0, 0, 0, 0.8F));
  EXPECT_TRUE(list.quads[2].textured) << "the label follows its strip";
  EXPECT_EQ(list.quads.back().color, glm::vec4(1, 0, 0, 1)) << "call order is kept";
  // Building the list does not use the overlays up, so a second build without a layout in between
  // yields the same number of quads.
  EXPECT_EQ(list.quads.size(), f.ui.build_draw_list(f.world).quads.size()) << "kept within the frame";
  f.ui.layout(f.world, {1080, 1920});
  EXPECT_EQ(f.ui.build_draw_list(f.world).quads.size(), 1U) << "gone the next frame";
}

}  // namespace
}  // namespace glide::platform::test

namespace glide::platform::test {
namespace {

// The limit applies to the quad as drawn, after the fill has cut it, and scaling by 2/3 follows. A
// radius of 30 on the full 400 x 120 box stays 30 and becomes 20. At fill 0.05 the quad is 400 *
// 0.05 = 20 wide, so the radius drops to 10 and becomes 6.67. A negative radius counts as zero.
TEST(UiDraw, CornerRadiusScalesAndNeverExceedsHalfTheShorterSide) {
  struct RadiusCase {
    float radius;    ///< reference pixels
    float fill;      ///< horizontal fill amount
    float expected;  ///< screen pixels at 720 x 1280 (scale 2/3)
  };
  const RadiusCase cases[] = {
      {0.0F, 1.0F, 0.0F},           {30.0F, 1.0F, 20.0F},
      {300.0F, 1.0F, 40.0F},         // the box is 120 reference pixels tall: at most 60 -> 40
      {30.0F, 0.05F, 20.0F / 3.0F},  // a nearly empty fill is 20 reference pixels wide: at most 10
      {-5.0F, 1.0F, 0.0F},
  };
  for (const RadiusCase& c : cases) {
    UiFixture f({720, 1280});
    Image& i = f.add("Button", box({0, 0}, {400, 120})).add_component<Image>();
    i.corner_radius = c.radius;
    i.fill = "horizontal";
    i.set_fill_amount(c.fill);
    const UiDrawList& list = f.draw();
    ASSERT_EQ(list.quads.size(), 1U);
    EXPECT_NEAR(list.quads[0].corner_radius, c.expected, 1e-3F) << c.radius << " at fill " << c.fill;
  }
}

}  // namespace
}  // namespace glide::platform::test
