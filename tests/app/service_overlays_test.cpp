#include "app/service_overlays.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "../level/level_fixture.hpp"
#include "app/game.hpp"
#include "app/input_script.hpp"
#include "platform/sdk/ad_service.hpp"
#include "platform/sdk/store_review.hpp"
#include "platform/ui/ui_system.hpp"

namespace glide::testing {
namespace {

using app::OverlayItem;
using app::ServiceOverlayLayout;
using platform::AdService;
using platform::StoreReview;
using platform::UiScreenRect;

// Allows each edge to stick out by a thousandth of a pixel, so rounding in the scaled layout does
// not fail a rectangle that lies flush with the outer one.
bool inside(const UiScreenRect& inner, const UiScreenRect& outer) {
  return inner.min.x >= outer.min.x - 1e-3F && inner.min.y >= outer.min.y - 1e-3F &&
         inner.max.x <= outer.max.x + 1e-3F && inner.max.y <= outer.max.y + 1e-3F;
}
// The comparisons are strict: rectangles that merely share an edge do not overlap.
bool overlap(const UiScreenRect& a, const UiScreenRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(ServiceOverlayLayoutTest, ControlsSitWhereTheyBelongOnEveryScreen) {
  // The sizes make either side the limiting one. For 1280x720 the scale is min(1.78, 0.5625) =
  // 0.5625, which makes the banner 56.25 pixels high; for 1024x1280 the height limits it to 1.
  const glm::ivec2 screens[] = {{720, 1280}, {1080, 1920}, {1024, 1280}, {1280, 720}, {360, 640}};
  for (const glm::ivec2 screen : screens) {
    const ServiceOverlayLayout l = app::service_overlay_layout(screen);
    const glm::vec2 size(screen);
    const std::string name = std::to_string(screen.x) + "x" + std::to_string(screen.y);
    const UiScreenRect whole{glm::vec2(0.0F), size};
    EXPECT_FLOAT_EQ(l.scale, std::min(size.x / 720.0F, size.y / 1280.0F)) << name;
    // The banner: a strip at the bottom centre.
    EXPECT_FLOAT_EQ(l.banner.min.y, 0.0F) << name;
    EXPECT_FLOAT_EQ(l.banner.center().x, size.x * 0.5F) << name;
    EXPECT_FLOAT_EQ(l.banner.size().y, 100.0F * l.scale) << name;
    EXPECT_TRUE(inside(l.banner, whole)) << name;
    // The ad covers the screen; its countdown and skip share the top edge without touching.
    EXPECT_EQ(l.ad_screen, whole) << name;
    EXPECT_TRUE(inside(l.skip, whole)) << name;
    EXPECT_TRUE(inside(l.countdown, whole)) << name;
    // Pixel y grows upwards here (the banner starts at y 0 at the bottom), so the distance to the
    // top edge is size.y minus max.y.
    EXPECT_FLOAT_EQ(size.x - l.skip.max.x, 32.0F * l.scale) << name;
    EXPECT_FLOAT_EQ(size.y - l.skip.max.y, 32.0F * l.scale) << name;
    EXPECT_FALSE(overlap(l.skip, l.countdown)) << name;
    EXPECT_FALSE(overlap(l.skip, l.ad_title)) << name;
    // The card is centred, with its title, stars and dismiss control inside and apart.
    EXPECT_NEAR(l.card.center().x, size.x * 0.5F, 1e-3F) << name;
    EXPECT_NEAR(l.card.center().y, size.y * 0.5F, 1e-3F) << name;
    for (const UiScreenRect& part : {l.card_title, l.card_stars, l.dismiss}) {
      EXPECT_TRUE(inside(part, l.card)) << name;
    }
    EXPECT_FALSE(overlap(l.card_stars, l.dismiss)) << name;
    EXPECT_FALSE(overlap(l.card_title, l.card_stars)) << name;
    // The card and the banner can be up at the same time, so they must not collide on any of the
    // sizes.
    EXPECT_FALSE(overlap(l.card, l.banner)) << name;
  }
}

/// An engine on a scene with one full-screen button that asks for the store review.
class ServiceOverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The button fills the canvas on purpose: a press that leaks past an overlay raises the review
    // request count wherever it lands, and the tests read that count to detect leaks.
    assets = std::make_unique<FixtureAssets>(std::map<std::string, std::string>{{"00-ui.json", R"({"objects": [
        {"name": "Rating", "components": [{"type": "RatingController"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect", "anchor_max": [1, 1]}],
         "children": [{"name": "Everywhere", "components": [
           {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}, {"type": "Image"},
           {"type": "Button", "on_click": [{"target": "Rating", "component": "RatingController",
                                            "operation": "RatingBtnClicked"}]}]}]}]})"}});
    game = std::make_unique<Game>(assets->root(), assets->data());
    game->start(0);
    ads().initialize("overlay-test", true);
    frames(70);  // every placement has filled
  }
  /// Runs frames the way the runners do: scripted input, the overlays, then the frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      if (script) {
        // The script is asked for the frame about to run, not the one just finished, hence the +
        // 1.
        const std::uint64_t next = game->world().time().frame() + 1;
        script->apply(next, game->world().log().lines(), game->input(),
                      [this](const std::string& name) { return app::locate_ui(game->engine(), name); });
      }
      // Must stay between the input and the run: this call switches the game's UI input off while
      // an ad shows, and that has to happen before the game handles the press.
      app::update_service_overlays(game->engine());
      game->run(1);
    }
  }
  /// A press on one frame and its release on the next, at `pixels`.
  void tap(glm::vec2 pixels) {
    game->input().move_pointer(pixels);
    game->input().press();
    frames(1);
    game->input().release();
    frames(1);
  }
  [[nodiscard]] glm::vec2 centre() const { return glm::vec2(game->input().screen_size()) * 0.5F; }
  [[nodiscard]] ServiceOverlayLayout layout() { return app::service_overlay_layout(game->input().screen_size()); }
  std::vector<OverlayItem> items() { return app::service_overlay_items(game->world(), game->input().screen_size()); }
  AdService& ads() { return *AdService::of(game->world()); }
  StoreReview& review() { return *StoreReview::of(game->world()); }

  // Declared before the game, so it is destroyed after it.
  std::unique_ptr<FixtureAssets> assets;
  std::unique_ptr<Game> game;
  // Empty until a test sets one; from then on frames() applies it before each frame.
  std::optional<app::InputScript> script;
};

/// The index of the first item that is a quad at `rect`, or of the label with `text`; -1 if none.
int find_quad(const std::vector<OverlayItem>& items, const UiScreenRect& rect) {
  // The index is also the drawing order, later items lying on top, which lets a test compare two
  // results to see what covers what.
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The match is exact, so the expected rectangle has to come from the layout of the same screen
    // size.
    if (items[i].kind == OverlayItem::Kind::Quad && items[i].rect == rect) {
      return static_cast<int>(i);
    }
  }
  return -1;
}
int find_text(const std::vector<OverlayItem>& items, const std::string& text) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == OverlayItem::Kind::Text && items[i].text == text) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

TEST_F(ServiceOverlaysTest, EachStandInShowsOnlyWhileItIsUpAndTheAdCoversTheRest) {
  EXPECT_TRUE(items().empty());
  ads().show_banner(AdService::kBannerPlacement);
  frames(1);
  const ServiceOverlayLayout l = layout();
  const int banner = find_quad(items(), l.banner);
  EXPECT_GE(banner, 0);
  EXPECT_GE(find_text(items(), "Ad \u00b7 TheBannerPlacement"), 0);

  review().request();
  // No frame has run since the request: the items are built from the current state of the services
  // on each call.
  EXPECT_GE(find_quad(items(), l.card), 0);
  EXPECT_GE(find_quad(items(), l.dismiss), 0);
  EXPECT_GE(find_text(items(), "Not now"), 0);

  ads().show();
  frames(1);
  auto now = items();
  const int screen = find_quad(now, l.ad_screen);
  ASSERT_GE(screen, 0);
  EXPECT_GT(screen, find_quad(now, l.card)) << "the ad is drawn over the card and the banner";
  EXPECT_GE(find_quad(now, l.skip), 0);
  EXPECT_GE(find_text(now, "Skip"), 0);
  EXPECT_GE(find_text(now, "Advertisement"), 0);
  EXPECT_GE(find_text(now, "video \u00b7 test ad"), 0);
  // The countdown rounds up. At 60 frames a second, one frame leaves about 4.98 s and shows 5;
  // after 151 frames about 2.48 s are left and it shows 3; after 299 a single frame is left and it
  // shows 1. The 300th frame ends the ad.
  EXPECT_GE(find_text(now, "Ad ends in 5"), 0);
  frames(150);  // 2.5 s of the ad's 5
  EXPECT_GE(find_text(items(), "Ad ends in 3"), 0);
  frames(148);
  EXPECT_GE(find_text(items(), "Ad ends in 1"), 0);
  frames(1);
  EXPECT_FALSE(ads().showing());
  EXPECT_EQ(find_quad(items(), l.ad_screen), -1);
  review().dismiss();
  EXPECT_EQ(find_quad(items(), l.card), -1);
  EXPECT_GE(find_quad(items(), l.banner), 0) << "nothing hides the banner";
}

TEST_F(ServiceOverlaysTest, TheOverlaysReachTheDrawListOfTheFrame) {
  ads().show_banner(AdService::kBannerPlacement);
  frames(1);
  const UiScreenRect banner = layout().banner;
  const platform::UiDrawList& list = game->engine().ui().build_draw_list(game->world());
  const bool drawn = std::any_of(list.quads.begin(), list.quads.end(), [&](const platform::UiQuad& q) {
    // Looks for the banner's untextured quad with exactly the layout's corners; its place in the
    // list does not matter here.
    return !q.textured && q.min == banner.min && q.max == banner.max;
  });
  EXPECT_TRUE(drawn);
}

TEST_F(ServiceOverlaysTest, AScriptedTapOnTheSkipControlSkipsTheAd) {
  EXPECT_EQ(app::locate_ui(game->engine(), app::kAdSkipControl), std::nullopt) << "no ad, no control";
  ads().show();
  frames(1);
  ASSERT_TRUE(ads().showing());
  EXPECT_EQ(app::locate_ui(game->engine(), app::kAdSkipControl), layout().skip.center());
  std::vector<std::string> results;
  game->world().trace().set_listener([&](const nlohmann::json& line) {
    // Keeps only the finish reports, so the final comparison also proves that the ad finished once
    // and not twice.
    if (line["event"] == "ad_report" && line["kind"] == "finish") {
      results.push_back(line["result"]);
    }
  });
  tap(centre());  // anywhere but the control
  EXPECT_TRUE(ads().showing());
  // Two frames ahead, so that the press falls in the second frame of the next call. With the
  // counter at 100 the tap is set for 102: frame 101 does nothing, 102 presses and 103 releases.
  const std::uint64_t at = game->world().time().frame() + 2;
  auto parsed = app::InputScript::parse(R"([{"frame": )" + std::to_string(at) + R"(, "tap": "AdSkipButton"}])");
  ASSERT_TRUE(parsed.ok()) << parsed.error().line();
  script = std::move(parsed.value());
  frames(2);
  EXPECT_TRUE(ads().showing()) << "pressed, not yet released";
  frames(1);
  EXPECT_FALSE(ads().showing());
  EXPECT_EQ(results, std::vector<std::string>{"skipped"});
}

TEST_F(ServiceOverlaysTest, TheGameTakesNoClickWhileAnAdShowsNorOneMeantForTheCard) {
  ads().show();
  frames(1);
  tap(centre());
  // Below the skip control, since y grows upwards; the full-screen button lies under this point
  // too.
  tap(layout().skip.center() - glm::vec2(0.0F, 200.0F));
  EXPECT_EQ(review().request_count(), 0) << "the button under the ad stays dead";
  EXPECT_FALSE(game->engine().ui().input_enabled());
  // The ad lasts 300 frames and five have already run, so this is certain to go past its end
  // without a skip.
  frames(300);
  ASSERT_FALSE(ads().showing());
  frames(1);
  EXPECT_TRUE(game->engine().ui().input_enabled());
  tap(centre() + glm::vec2(0.0F, 400.0F));
  EXPECT_EQ(review().request_count(), 1) << "once the ad is over the button works";
  ASSERT_TRUE(review().card_visible());

  const ServiceOverlayLayout l = layout();
  // The full-screen button also lies under the card, so a press that went through would make the
  // count 2.
  tap(l.card_stars.center());
  EXPECT_EQ(review().request_count(), 1) << "a press on the card stays on the card";
  EXPECT_TRUE(review().card_visible());
  // Pressed on the dismiss control, released off it: nothing.
  game->input().move_pointer(l.dismiss.center());
  game->input().press();
  frames(1);
  // Ten pixels outside the card's lower left corner, yet still over the button. Both wrong
  // outcomes would show: a dismissed card, or a second request from the button taking the release
  // as its own click.
  game->input().move_pointer(l.card.min - glm::vec2(10.0F));
  game->input().release();
  frames(1);
  EXPECT_TRUE(review().card_visible());
  EXPECT_EQ(review().request_count(), 1) << "the release that ended the card's press clicks nothing";
  // Found by name, the way a scripted tap finds it, so this also checks that the located point
  // really hits the control.
  const auto dismiss = app::locate_ui(game->engine(), app::kReviewDismissControl);
  ASSERT_TRUE(dismiss);
  tap(*dismiss);
  EXPECT_FALSE(review().card_visible());
  EXPECT_EQ(review().request_count(), 1);
  EXPECT_EQ(app::locate_ui(game->engine(), app::kReviewDismissControl), std::nullopt);
}

}  // namespace
}  // namespace glide::testing
