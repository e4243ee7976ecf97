/*
 * Draws the ad banner, the store review card and the full-screen ad over the game's UI, and
 * handles the pointer presses that land on them. Drawing, hit tests and the lookup of controls by
 * name all take their rectangles from one layout function, so a control answers where it is drawn.
 * The first update for an engine also registers the callback that hands the overlays to the UI in
 * each animation phase. The only state kept between frames is the control on which a held press
 * began.
 */
#include "app/service_overlays.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/input/input_state.hpp"
#include "platform/loop/engine.hpp"
#include "platform/sdk/ad_service.hpp"
#include "platform/sdk/store_review.hpp"
#include "platform/ui/ui_system.hpp"

namespace glide::app {

using platform::UiScreenRect;

namespace {

// The screen size at which the scale is 1; the lengths in the layout and the text sizes are given
// in its pixels.
constexpr float kReferenceWidth = 720.0F;
constexpr float kReferenceHeight = 1280.0F;

// A muted palette that reads as "not part of the game" without shouting.
constexpr glm::vec4 kBannerColor{0.11F, 0.13F, 0.18F, 0.94F};
constexpr glm::vec4 kAccentColor{0.98F, 0.76F, 0.22F, 1.0F};
constexpr glm::vec4 kLightText{0.93F, 0.95F, 0.98F, 1.0F};
constexpr glm::vec4 kDimText{0.66F, 0.70F, 0.78F, 1.0F};
constexpr glm::vec4 kAdBackdrop{0.04F, 0.05F, 0.08F, 0.97F};
constexpr glm::vec4 kSkipColor{1.0F, 1.0F, 1.0F, 0.16F};
constexpr glm::vec4 kShadowColor{0.0F, 0.0F, 0.0F, 0.28F};
constexpr glm::vec4 kCardColor{0.98F, 0.98F, 1.0F, 1.0F};
constexpr glm::vec4 kDarkText{0.12F, 0.14F, 0.20F, 1.0F};
constexpr glm::vec4 kButtonColor{0.20F, 0.45F, 0.95F, 1.0F};

/// The overlay control a press landed on.
enum class Control { None, Skip, Dismiss, Card };

/// Per-engine state of the overlays: which control a press that is still down began on. Kept as
/// a subsystem of the world so that it lives and dies with the run.
class OverlayInput final : public platform::System {
 public:
  // Set by every press and cleared on release, so it stays put while the pointer is dragged off
  // the control.
  Control pressed = Control::None;
};

// Takes the lowest corner and a size; y grows upwards here, so the banner at y 0 sits at the
// bottom of the screen.
UiScreenRect box(glm::vec2 min, glm::vec2 size) {
  return {min, min + size};
}

/// Which control (if any) of the overlays on screen now is under `p`.
Control control_at(platform::World& world, const ServiceOverlayLayout& layout, glm::vec2 p) {
  // A showing ad covers the whole screen, so a point outside its skip button is on no control,
  // even if the review card is up underneath.
  if (const platform::AdService* ads = platform::AdService::of(world); ads != nullptr && ads->showing()) {
    return layout.skip.contains(p) ? Control::Skip : Control::None;
  }
  if (const platform::StoreReview* review = platform::StoreReview::of(world);
      review != nullptr && review->card_visible()) {
    // The button lies inside the card, so it must be tested first; otherwise the card would take
    // its presses.
    if (layout.dismiss.contains(p)) {
      return Control::Dismiss;
    }
    if (layout.card.contains(p)) {
      return Control::Card;
    }
  }
  return Control::None;
}

// The kind is not set here, so OverlayItem's default has to be Quad for emit to draw it as one.
void quad(std::vector<OverlayItem>& out, const UiScreenRect& rect, glm::vec4 color) {
  OverlayItem item;
  item.rect = rect;
  item.color = color;
  out.push_back(std::move(item));
}

void label(std::vector<OverlayItem>& out, std::string text, const UiScreenRect& rect, float size, glm::vec4 color,
           platform::TextAlign align = platform::TextAlign::Center) {
  OverlayItem item;
  item.kind = OverlayItem::Kind::Text;
  item.rect = rect;
  item.color = color;
  item.text = std::move(text);
  item.size = size;
  item.align = align;
  out.push_back(std::move(item));
}

void banner_items(std::vector<OverlayItem>& out, const platform::AdService& ads, const ServiceOverlayLayout& l) {
  const float s = l.scale;
  quad(out, l.banner, kBannerColor);
  quad(out, {{l.banner.min.x, l.banner.max.y - 3.0F * s}, l.banner.max}, kAccentColor);
  label(out, "Ad \u00b7 " + ads.banner_placement(), l.banner, 30.0F * s, kLightText);
}

void card_items(std::vector<OverlayItem>& out, const ServiceOverlayLayout& l) {
  const float s = l.scale;
  // The shadow is the card's own shape moved right and down, added before the card so that only
  // its edge shows.
  quad(out, {l.card.min + glm::vec2(6.0F, -10.0F) * s, l.card.max + glm::vec2(6.0F, -10.0F) * s}, kShadowColor);
  quad(out, l.card, kCardColor);
  label(out, "Enjoying Glidelane?", l.card_title, 42.0F * s, kDarkText);
  // The stars are squares as high as their row, and the gaps share the width left over. At scale 1
  // that is 56 pixels a star and (360 - 280) / 4 = 20 between, so the last one ends exactly at the
  // row's edge.
  const float star = l.card_stars.size().y;
  const float gap = (l.card_stars.size().x - 5.0F * star) / 4.0F;
  for (int i = 0; i < 5; ++i) {
    quad(out, box({l.card_stars.min.x + static_cast<float>(i) * (star + gap), l.card_stars.min.y}, {star, star}),
         kAccentColor);
  }
  const UiScreenRect hint{{l.card.min.x, l.dismiss.max.y + 12.0F * s}, {l.card.max.x, l.card_stars.min.y - 12.0F * s}};
  label(out, "Rate it on the store", hint, 28.0F * s, kDimText);
  quad(out, l.dismiss, kButtonColor);
  label(out, "Not now", l.dismiss, 32.0F * s, kLightText);
}

void ad_items(std::vector<OverlayItem>& out, const platform::AdService& ads, const ServiceOverlayLayout& l) {
  const float s = l.scale;
  quad(out, l.ad_screen, kAdBackdrop);
  const std::string& placement = ads.showing_placement();
  const bool rewarded = placement == platform::AdService::kRewardedPlacement;
  // Splits the title area in two: the headline goes in the upper half, the placement's name in the
  // lower.
  const float half = l.ad_title.size().y * 0.5F;
  label(out, rewarded ? "Rewarded video" : "Advertisement",
        {{l.ad_title.min.x, l.ad_title.min.y + half}, l.ad_title.max}, 64.0F * s, kLightText);
  label(out, placement + (ads.test_mode() ? " \u00b7 test ad" : ""),
        {l.ad_title.min, {l.ad_title.max.x, l.ad_title.min.y + half}}, 30.0F * s, kDimText);
  // Whole seconds, rounded up, so the count reads 3, 2, 1 and never 0 while the ad is up.
  const int seconds = std::max(1, static_cast<int>(std::ceil(ads.time_left() - 1e-6)));
  // With 2.4 seconds left this reads 3. The tiny amount taken off keeps a rounding error such as
  // 3.0000001 from showing as 4.
  label(out, "Ad ends in " + std::to_string(seconds), l.countdown, 34.0F * s, kLightText, platform::TextAlign::Left);
  quad(out, l.skip, kSkipColor);
  label(out, "Skip", l.skip, 36.0F * s, kLightText);
}

/// Hands this frame's overlays to the UI (between its layout and its draw list).
void emit(platform::Engine& engine) {
  platform::UiSystem& ui = engine.ui();
  // Drawing uses the UI's screen size while presses are tested against the input's, so the two
  // must agree for controls to be hit where they appear.
  for (const OverlayItem& item : service_overlay_items(engine.world(), ui.screen_size())) {
    if (item.kind == OverlayItem::Kind::Quad) {
      ui.overlay_quad(item.rect, item.color);
    } else {
      ui.overlay_text(item.text, item.rect, item.size, item.color, item.align);
    }
  }
}

// The subsystem's presence also marks that the callback is registered. Registering it on every
// call would add the overlays several times a frame.
OverlayInput& overlay_input(platform::Engine& engine) {
  if (OverlayInput* state = engine.world().system<OverlayInput>()) {
    return *state;
  }
  // The UI drops last frame's overlays when it lays out (input phase); the animation phase comes
  // after every handler and routine of the frame and before the frame is drawn.
  engine.loop().on(platform::FramePhase::Animate, [&engine](double) { emit(engine); });
  return engine.world().add_system(std::make_unique<OverlayInput>());
}

}  // namespace

ServiceOverlayLayout service_overlay_layout(glm::ivec2 screen) {
  const glm::vec2 size(screen);
  ServiceOverlayLayout l;
  if (size.x > 0.0F && size.y > 0.0F) {
    // The tighter direction decides, so everything fits: 1080x1920 gives 1.5, and 1440x1280 gives
    // 1, not 2. An empty screen keeps the default scale.
    l.scale = std::min(size.x / kReferenceWidth, size.y / kReferenceHeight);
  }
  const float s = l.scale;
  const glm::vec2 centre = size * 0.5F;

  const glm::vec2 banner(std::min(640.0F * s, size.x), 100.0F * s);
  l.banner = box({centre.x - banner.x * 0.5F, 0.0F}, banner);

  l.ad_screen = {glm::vec2(0.0F), size};
  const float margin = 32.0F * s;
  const float bar = 80.0F * s;
  // At 720x1280 the countdown spans x 32 to 432 and the skip button 488 to 688, so they do not
  // overlap.
  l.countdown = box({margin, size.y - margin - bar}, {400.0F * s, bar});
  l.skip = box({size.x - margin - 200.0F * s, size.y - margin - bar}, {200.0F * s, bar});
  l.ad_title = box({0.0F, centre.y - 100.0F * s}, {size.x, 200.0F * s});

  const glm::vec2 card(600.0F * s, 420.0F * s);
  l.card = box(centre - card * 0.5F, card);
  l.card_title = {{l.card.min.x, l.card.max.y - 110.0F * s}, {l.card.max.x, l.card.max.y - 40.0F * s}};
  l.card_stars = box({centre.x - 180.0F * s, centre.y + 6.0F * s}, {360.0F * s, 56.0F * s});
  l.dismiss = box({centre.x - 130.0F * s, l.card.min.y + 40.0F * s}, {260.0F * s, 84.0F * s});
  return l;
}

std::vector<OverlayItem> service_overlay_items(platform::World& world, glm::ivec2 screen) {
  std::vector<OverlayItem> out;
  const ServiceOverlayLayout layout = service_overlay_layout(screen);
  const platform::AdService* ads = platform::AdService::of(world);
  // Items are added back to front: the ad comes last and covers the banner and the card, matching
  // the order in which control_at gives out presses.
  if (ads != nullptr && ads->banner_visible()) {
    banner_items(out, *ads, layout);
  }
  if (const platform::StoreReview* review = platform::StoreReview::of(world);
      review != nullptr && review->card_visible()) {
    card_items(out, layout);
  }
  if (ads != nullptr && ads->showing()) {
    ad_items(out, *ads, layout);
  }
  return out;
}

void update_service_overlays(platform::Engine& engine) {
  OverlayInput& state = overlay_input(engine);
  platform::World& world = engine.world();
  const platform::InputState& input = engine.input();
  const ServiceOverlayLayout layout = service_overlay_layout(input.screen_size());
  platform::AdService* ads = platform::AdService::of(world);
  const bool ad_up = ads != nullptr && ads->showing();

  const Control under = control_at(world, layout, input.pointer_position());
  // The press is recorded before the release is looked at, so a click that starts and ends within
  // one frame still works.
  if (input.pointer_pressed()) {
    state.pressed = under;
  }
  // A press that began on an overlay is the overlay's until it is released.
  const bool taken = state.pressed != Control::None;
  if (input.pointer_released()) {
    // A control acts only if the release lands where the press began; sliding off it cancels.
    // Letting go on the card's body does nothing.
    if (state.pressed == under) {
      if (under == Control::Skip && ads != nullptr) {
        ads->skip();
      } else if (under == Control::Dismiss) {
        if (platform::StoreReview* review = platform::StoreReview::of(world)) {
          review->dismiss();
        }
      }
    }
    state.pressed = Control::None;
  }
  // Read before a skip above: the release that ends the ad must not click what lies under it.
  engine.ui().set_input_enabled(!ad_up && !taken);
}

std::optional<glm::vec2> locate_service_control(platform::Engine& engine, std::string_view name) {
  platform::World& world = engine.world();
  const ServiceOverlayLayout layout = service_overlay_layout(engine.input().screen_size());
  const platform::AdService* ads = platform::AdService::of(world);
  const bool ad_up = ads != nullptr && ads->showing();
  if (name == kAdSkipControl && ad_up) {
    return layout.skip.center();
  }
  const platform::StoreReview* review = platform::StoreReview::of(world);
  // The card's button is not offered while an ad is up, because a tap there would not reach it.
  if (name == kReviewDismissControl && !ad_up && review != nullptr && review->card_visible()) {
    return layout.dismiss.center();
  }
  return std::nullopt;
}

}  // namespace glide::app
