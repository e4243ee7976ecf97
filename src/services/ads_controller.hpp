#pragma once
// The game's way to the ad service: start-up once advertising is allowed, the banner, the
// interstitial with its 30-second interval and completion callback, and the rewarded video.

#include <string>

#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include "platform/sdk/ad_service.hpp"
#include "services/completion_callback.hpp"
#include "services/game_strings.hpp"

namespace glide::services {

/// Single-instance service component and listener of the ad service.
class AdsController final : public platform::Component, public platform::AdListener {
 public:
  static constexpr const char* kTypeName = "AdsController";
  static void describe(platform::TypeBuilder<AdsController>& t);

  void awake() override;

  /// Starts advertising: listener, SDK initialisation, banner routine, and the NO_ADS switch.
  void init_ads();
  /// Shows an interstitial when allowed and ready; runs `callback` once, at once or when it ends.
  void show_interstitial(CompletionCallback callback);
  /// Shows the rewarded video when ready; `callback` runs only when it finishes.
  void show_rewarded_video(CompletionCallback callback);
  /// Whether the rewarded video is ready (advertising switch not consulted).
  [[nodiscard]] bool is_rewarded_video_ready() const;

  // Listener of the ad service, in the listener interface's order.
  void on_ad_ready(const std::string& placement) override;
  void on_ad_error(const std::string& message) override;
  void on_ad_start(const std::string& placement) override;
  void on_ad_finish(const std::string& placement, platform::AdResult result) override;

  /// The single live controller of a running game; never cleared.
  static platform::Handle<AdsController>& instance(platform::World& world);

  /// Test mode: the SDK starts in test mode and the activation key is stored at creation.
  bool testing = false;

 private:
  void claim_instance();
  platform::Routine show_banner_when_ready();
  [[nodiscard]] platform::AdService* ads() const;
  /// Whether this copy still takes the ad service's reports (see on_ad_error).
  [[nodiscard]] bool listening() const;
  /// What every copy of a running game shares.
  struct ClassState {
    /// The single live controller.
    platform::Handle<AdsController> instance;
    /// Whether advertising is on.
    bool ads_enabled = true;
    /// Real time of the last interstitial shown.
    float last_interstitial_time = 0.0F;
    /// The do-nothing callbacks every copy starts with: one shared object per field.
    CompletionCallback idle_after_ad = make_callback([] {});
    CompletionCallback idle_reward = make_callback([] {});
  };
  [[nodiscard]] ClassState& class_state() const;

  static constexpr float kMinInterstitialInterval = 30.0F;

  std::string game_id_ = "glidelane-game";
  std::string banner_placement_ = strings::kPlacementBanner;
  /// Set to the shared idle callbacks at creation, when the world is known.
  CompletionCallback after_ad_callback_;
  CompletionCallback reward_callback_;
};

}  // namespace glide::services
