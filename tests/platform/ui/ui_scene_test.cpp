// The UI types as a level scene file sets them: field names, bindings, and a level's screens.

#include <gtest/gtest.h>

#include "platform/scene/scene_loader.hpp"
#include "platform/ui/on_enable_event.hpp"
#include "platform/ui/ui_types.hpp"
#include "ui_fixture.hpp"

namespace glide::platform::test {
namespace {

// A title page with its button, the level label, a progress bar whose first child is the fill,
// and a complete panel whose variant fires an operation when it appears.
constexpr const char* kScene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "UiTestClickCounter"}]},
  {"name": "UI", "components": [{"type": "Canvas", "reference_resolution": [1080, 1920], "scale_mode": "shrink"}],
   "children": [
    {"name": "TitlePage", "components": [
       {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
       {"type": "Image", "color": [0, 0, 0, 0.4]}],
     "children": [
       {"name": "TitleButton", "components": [
          {"type": "UiRect", "anchor_min": [0.5, 0.2], "anchor_max": [0.5, 0.2], "size": [600, 160]},
          {"type": "Image", "color": [1, 0.6, 0, 1]},
          {"type": "Button", "on_click": [{"target": "Counter", "component": "UiTestClickCounter", "operation": "hit"}]}],
        "children": [{"name": "Caption", "components": [
          {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
          {"type": "Text", "text": "TAP TO PLAY", "font_size": 70, "color": [1, 1, 1, 1], "alignment": "center"}]}]}]},
    {"name": "Level", "components": [
       {"type": "UiRect", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "pivot": [0.5, 1], "position": [0, -60], "size": [500, 100]},
       {"type": "Text", "text": "LEVEL", "font_size": 80, "alignment": "center"}]},
    {"name": "Bar", "components": [
       {"type": "UiRect", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "pivot": [0.5, 1], "position": [0, -180], "size": [800, 50]},
       {"type": "Image", "color": [0.2, 0.2, 0.2, 1]}],
     "children": [{"name": "Fill", "components": [
       {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
       {"type": "Image", "color": [0, 1, 0, 1], "fill": "horizontal", "fill_amount": 0}]}]},
    {"name": "Complete", "active": false, "components": [
       {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
       {"type": "Image", "color": [0, 0, 0, 0.7]}],
     "children": [{"name": "Variant", "components": [
       {"type": "OnEnableEvent", "on_enable": [{"target": "Counter", "component": "UiTestClickCounter", "operation": "hit"}]},
       {"type": "Button", "interactable": true, "pressed_tint": [0.7, 0.7, 0.7, 1],
        "on_click": [{"target": "Counter", "component": "UiTestClickCounter", "operation": "hit"}]},
       {"type": "UiRect", "anchor_min": [0.5, 0.3], "anchor_max": [0.5, 0.3], "size": [500, 150]},
       {"type": "Image", "raycast_target": true}]}]}]}]})";

// Loads scene text into a world that starts with only a UI system and an input state. Canvas and
// counter come from the scene, so load() has to succeed before counter() is used or an object is
// tapped.
class UiSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene names its components by type string, so the types must be registered before a
    // load, including the test's own counter. This runs before each test while the registry is
    // global, so registering a type again has to work.
    register_ui_types();
    TypeRegistry::global().add<ClickCounter>();
    world.log().set_quiet(true);
    world.add_system(std::make_unique<UiSystem>());
    // Against the scene's 1080 x 1920 reference this gives a scale of 2/3.
    world.add_system(std::make_unique<InputState>()).set_screen_size({720, 1280});
  }
  // The text is parsed here, and nlohmann's parse throws on malformed JSON. The Result therefore
  // reports what the loader refuses, not syntax errors.
  Result<void> load(const std::string& text) {
    return SceneLoader(GLIDE_SOURCE_DIR "/assets").load_document(world, nlohmann::json::parse(text), "ui.json");
  }
  UiSystem& ui() { return *UiSystem::of(world); }
  InputState& input() { return *InputState::of(world); }
  void tap(const GameObject& o) {
    // The point to tap comes from the object's rectangle, so the layout has to catch up with any
    // load or switch first.
    ui().layout(world, input().screen_size());
    const auto r = ui().rect_of(o);
    // A failure returns from this helper only; the calling test runs on and its hit counts then
    // fail too.
    ASSERT_TRUE(r.has_value()) << o.name();
    input().move_pointer(r->center());
    input().press();
    input().release();
    ui().dispatch_input(world, input());
    // Clears the press and release edges, which the next tap's dispatch would otherwise see again.
    input().end_frame();
  }
  // Looks the object up by name on each call and dereferences it unchecked, so the loaded scene
  // must contain it.
  ClickCounter& counter() { return *world.find("Counter")->get_component<ClickCounter>(); }

  World world;
};

TEST_F(UiSceneTest, ALevelsScreensFromAFile) {
  const auto error = load(kScene);
  // Stops here on a failed load, because the lookups below are dereferenced without a check.
  ASSERT_TRUE(error.ok()) << error.error().line();
  GameObject& title_button = *world.find("TitleButton");
  tap(title_button);
  EXPECT_EQ(counter().hits, 1) << "the caption over the button lets the tap through to it";

  // The label shows what the code sets.
  Text& label = *world.find("Level")->get_component<Text>();
  label.set_text("LEVEL 3");
  EXPECT_EQ(label.text(), "LEVEL 3");

  // The bar: frame off, fill at 0 (nothing), then half-way from the left.
  GameObject& bar = *world.find("Bar");
  // Switches off the component and not the object, so the frame stops drawing while its child, the
  // fill, still can.
  bar.get_component<Image>()->set_enabled(false);
  // The fill is found by position, so it has to stay the bar's first child in the scene.
  Image& fill = *bar.transform().child(0)->game_object().get_component<Image>();
  EXPECT_EQ(fill.fill_amount(), 0.0F);
  // Picks the fill out of the draw list by its colour: no other image in the scene is pure green,
  // and textured quads, the glyphs, are skipped. At a fill amount of 0 there must be no quad at
  // all, not one of zero width.
  const auto green = [&](const UiDrawList& list) {
    std::vector<UiQuad> out;
    for (const UiQuad& q : list.quads) {
      if (!q.textured && q.color == glm::vec4(0, 1, 0, 1)) {
        out.push_back(q);
      }
    }
    return out;
  };
  ui().layout(world, {720, 1280});
  EXPECT_TRUE(green(ui().build_draw_list(world)).empty());
  // No layout follows: the next draw list has to pick up the new amount by itself. The bar is
  // 533.3 pixels wide, so the fill becomes 266.7.
  fill.set_fill_amount(0.5F);
  const auto half = green(ui().build_draw_list(world));
  ASSERT_EQ(half.size(), 1U);
  const UiScreenRect bar_rect = *ui().rect_of(bar);
  EXPECT_FLOAT_EQ(half[0].min.x, bar_rect.min.x);
  EXPECT_NEAR(half[0].max.x - half[0].min.x, bar_rect.size().x * 0.5F, 1e-3F);
  EXPECT_NEAR(bar_rect.size().x, 800.0F * 2.0F / 3.0F, 1e-3F);

  // The panel appears: its variant's event fires once, and its button takes taps.
  GameObject& variant = *world.find("Variant");
  // Variant is not switched off itself, but Complete above it is inactive in the scene, which is
  // enough to leave it without a rectangle.
  EXPECT_FALSE(ui().rect_of(variant).has_value());
  world.find("Complete")->set_active(true);
  // The event fires within set_active, before any layout or input: 1 from the title tap plus 1.
  EXPECT_EQ(counter().hits, 2);
  tap(variant);
  EXPECT_EQ(counter().hits, 3);
  // The panel now covers the title button.
  tap(title_button);
  EXPECT_EQ(counter().hits, 3);
}

TEST_F(UiSceneTest, BadValuesNameTheField) {
  struct Bad {
    const char* component;
    const char* field;
  };
  // Each row breaks one value in its own way: a string or a list for a number, too few vector
  // elements, a binding to an object that does not exist, and an unknown field.
  const Bad cases[] = {
      {R"({"type": "Image", "fill_amount": "full"})", "fill_amount"},
      {R"({"type": "Text", "font_size": [60]})", "font_size"},
      {R"({"type": "UiRect", "anchor_min": [0.5]})", "anchor_min"},
      {R"({"type": "Button", "on_click": [{"target": "Nobody", "component": "UiTestClickCounter", "operation": "hit"}]})",
       "on_click"},
      {R"({"type": "Canvas", "bogus": 1})", "bogus"},
  };
  for (const Bad& c : cases) {
    // Wraps the component in a scene with one object, so the broken field is the only thing to
    // refuse.
    const auto error = load(std::string(R"({"objects": [{"name": "X", "components": [)") + c.component + "]}]}");
    ASSERT_FALSE(error.ok()) << c.component;
    // The message has to name the field, so whoever edits a scene can find the bad value.
    EXPECT_NE(error.error().line().find(c.field), std::string::npos) << error.error().line();
  }
}

}  // namespace
}  // namespace glide::platform::test
