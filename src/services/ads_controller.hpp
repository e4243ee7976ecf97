#pragma once
// The game's way to the ad service: start-up once advertising is allowed, the banner, the
// interstitial with its 30-second interval and completion callback, and the rewarded video.

#include <string>

#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include "platform/sdk/ad_service.hpp"
#include "services/completion_callback.hpp"

namespace glide::services {

/// Single-instance service component and listener of the ad service.
class AdsController final : public platform::Component, public platform::AdListener {
 public:
  static constexpr const char* kTypeName = "AdsController";
  static void describe(platform::TypeBuilder<AdsController>& t);

  void awake() override;

  /// Starts advertising: listener, SDK initialisation, banner routine, and the NO_ADS switch.
  void InitAds();
  /// Shows an interstitial when allowed and ready; runs `callback` once, at once or when it ends.
  void ShowInterstitialsAds(CompletionCallback callback);
  /// Shows the rewarded video when ready; `callback` runs only when it finishes.
  void ShowRewardedVideoForAReward(CompletionCallback callback);
  /// Whether the rewarded video is ready (advertising switch not consulted).
  [[nodiscard]] bool isRewardedVideoReady() const;

  // Listener of the ad service, in the listener interface's order.
  void OnAdReady(const std::string& placement);
  void OnAdError(const std::string& message);
  void OnAdStart(const std::string& placement);
  void OnAdFinish(const std::string& placement, platform::AdResult result);
  void on_ad_ready(const std::string& placement) override;
  void on_ad_error(const std::string& message) override;
  void on_ad_start(const std::string& placement) override;
  void on_ad_finish(const std::string& placement, platform::AdResult result) override;

  /// The single live controller; never cleared.
  static inline platform::Handle<AdsController> instance;
  /// Name of the stored activation key.
  static inline const std::string PREF_HAS_CHECKED_ADS_STATE = "CHECKED_STs";
  /// Class-wide state as it is when the app starts.
  static void reset_class_state();

  /// Test mode: the SDK starts in test mode and the activation key is stored at creation.
  bool testing = false;

 private:
  void InitSingleton();
  platform::Routine ShowBannerWhenReady();
  [[nodiscard]] platform::AdService* ads() const;
  /// Whether this copy still takes the ad service's reports (see on_ad_ready).
  [[nodiscard]] bool listening() const;
  /// The do-nothing callbacks every copy starts with: one shared object per field.
  static const CompletionCallback& idle_after_ad();
  static const CompletionCallback& idle_reward();

  static inline bool adsEnabled = true;
  static inline float minInterstitialInterval = 30.0F;
  static inline float lastInterstitialTime = 0.0F;
  static inline const std::string PREF_NO_ADS = "NO_ADS";

  std::string gameId = "glidelane-game";
  std::string bannerPlacementId = "TheBannerPlacement";
  CompletionCallback afterAdCallback = idle_after_ad();
  CompletionCallback rewardCallback = idle_reward();
};

}  // namespace glide::services
