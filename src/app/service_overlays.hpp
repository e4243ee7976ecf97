#pragma once
// What the local stand-ins of the ad service and the store-review prompt look like on screen:
// the banner strip, the full-screen ad with its countdown and skip control, and the rating card.
// They have no scene objects; they are drawn as UI overlays over every canvas.

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/text.hpp"
#include "platform/ui/ui_rect.hpp"

namespace glide::platform {
class Engine;
class World;
}  // namespace glide::platform

namespace glide::app {

/// Name by which scripted input taps the skip control of a full-screen ad.
inline constexpr const char* kAdSkipControl = "AdSkipButton";
/// Name by which scripted input taps the rating card's dismiss control.
inline constexpr const char* kReviewDismissControl = "ReviewCardButton";

/// Where the overlays sit on a screen, in screen pixels ((0, 0) at the bottom left). Laid out on
/// a 720 x 1280 portrait reference, scaled uniformly to fit the screen.
struct ServiceOverlayLayout {
  float scale = 1.0F;                  ///< screen pixels per reference pixel
  platform::UiScreenRect banner{};     ///< the banner strip, bottom centre
  platform::UiScreenRect ad_screen{};  ///< the full-screen ad
  platform::UiScreenRect ad_title{};   ///< the ad's title block, centred
  platform::UiScreenRect countdown{};  ///< "Ad ends in N", top left
  platform::UiScreenRect skip{};       ///< the skip control, top right
  platform::UiScreenRect card{};       ///< the rating card, centred
  platform::UiScreenRect card_title{};
  platform::UiScreenRect card_stars{};  ///< the row of five rating stars
  platform::UiScreenRect dismiss{};     ///< the card's dismiss control
};

/// The layout for a screen of `screen` pixels.
[[nodiscard]] ServiceOverlayLayout service_overlay_layout(glm::ivec2 screen);

/// One thing the overlays draw this frame: a flat quad, or a label centred vertically in `rect`.
struct OverlayItem {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  platform::UiScreenRect rect{};
  glm::vec4 color{1.0F};
  std::string text;   ///< labels only
  float size = 0.0F;  ///< labels: pixel height
  platform::TextAlign align = platform::TextAlign::Center;
};

/// What the overlays show for the stand-ins' current state on a screen of `screen` pixels, back
/// to front: the banner, then the rating card, then a full-screen ad over both.
[[nodiscard]] std::vector<OverlayItem> service_overlay_items(platform::World& world, glm::ivec2 screen);

/// Once per frame, after the frame's input has been fed and before `Engine::frame` runs it:
/// turns a press and release on the skip control into `AdService::skip()` and on the card's
/// dismiss control into `StoreReview::dismiss()`, keeps the game's UI from taking clicks while a
/// full-screen ad shows (and presses that land on an overlay), and on its first call hooks the
/// drawing of the overlays into the engine's frame, after the UI layout and before the draw list
/// is built.
void update_service_overlays(platform::Engine& engine);

/// Centre of the named overlay control (kAdSkipControl, kReviewDismissControl) in pixels while it
/// is on screen; null otherwise and for any other name.
[[nodiscard]] std::optional<glm::vec2> locate_service_control(platform::Engine& engine, std::string_view name);

}  // namespace glide::app
