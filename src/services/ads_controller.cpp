#include "services/ads_controller.hpp"

#include "platform/core/reflection_impl.hpp"
#include "platform/store/key_value_store.hpp"
#include "services/single_instance.hpp"

namespace glide::services {

using platform::AdResult;

namespace {
constexpr const char* kInterstitial = "video";
constexpr const char* kRewarded = "rewardedVideo";
constexpr double kBannerRetry = 0.5;
}  // namespace

const CompletionCallback& AdsController::idle_after_ad() {
  static const CompletionCallback cb = make_callback([] {});
  return cb;
}

const CompletionCallback& AdsController::idle_reward() {
  static const CompletionCallback cb = make_callback([] {});
  return cb;
}

void AdsController::describe(platform::TypeBuilder<AdsController>& t) {
  t.field("testing", &AdsController::testing);
  t.field("gameId", &AdsController::gameId);
  t.method("InitAds", &AdsController::InitAds);
}

void AdsController::reset_class_state() {
  instance = nullptr;
  adsEnabled = true;
  lastInterstitialTime = 0.0F;
}

platform::AdService* AdsController::ads() const {
  return world().system<platform::AdService>();
}

void AdsController::awake() {
  platform::KeyValueStore* store = world().system<platform::KeyValueStore>();
  if (testing && store != nullptr) {
    store->set_int(PREF_HAS_CHECKED_ADS_STATE, 1);
  }
  InitSingleton();
  // A later copy whose object was just destroyed still runs this step.
  if (store != nullptr && store->has_key(PREF_HAS_CHECKED_ADS_STATE)) {
    InitAds();
  } else {
    adsEnabled = false;
  }
}

void AdsController::InitSingleton() {
  claim_single_instance(instance, *this);
}

void AdsController::InitAds() {
  if (platform::AdService* service = ads()) {
    service->add_listener(*this);
    service->initialize(gameId, testing);
  }
  start_routine(ShowBannerWhenReady());
  const platform::KeyValueStore* store = world().system<platform::KeyValueStore>();
  adsEnabled = store == nullptr || !store->has_key(PREF_NO_ADS);
}

void AdsController::ShowInterstitialsAds(CompletionCallback callback) {
  afterAdCallback = std::move(callback);
  platform::AdService* service = ads();
  if (!adsEnabled || service == nullptr) {
    run_and_clear(afterAdCallback);
    return;
  }
  if (!service->is_ready()) {
    run_and_clear(afterAdCallback);
    service->load(kInterstitial);
    return;
  }
  const auto now = static_cast<float>(world().time().real_time());
  if (now - lastInterstitialTime <= minInterstitialInterval) {
    run_and_clear(afterAdCallback);
    return;
  }
  service->show();
  lastInterstitialTime = static_cast<float>(world().time().real_time());
}

void AdsController::ShowRewardedVideoForAReward(CompletionCallback callback) {
  platform::AdService* service = ads();
  if (!adsEnabled || service == nullptr) {
    return;
  }
  if (service->is_ready(kRewarded)) {
    rewardCallback = std::move(callback);
    service->show(kRewarded);
  } else {
    service->load(kRewarded);
  }
}

bool AdsController::isRewardedVideoReady() const {
  const platform::AdService* service = ads();
  return service != nullptr && service->is_ready(kRewarded);
}

// A later copy registers itself before its object goes at the end of the frame; the service
// keeps calling it until then (a scene load's copy hears the next frame's reports). Its fields
// hold only the idle callbacks, but its error warnings would double the instance's, so a copy
// whose object is on its way out hears nothing.
bool AdsController::listening() const {
  return !game_object().marked_for_destruction();
}

void AdsController::on_ad_ready(const std::string& placement) {
  if (listening()) {
    OnAdReady(placement);
  }
}

void AdsController::on_ad_error(const std::string& message) {
  if (listening()) {
    OnAdError(message);
  }
}

void AdsController::on_ad_start(const std::string& placement) {
  if (listening()) {
    OnAdStart(placement);
  }
}

void AdsController::on_ad_finish(const std::string& placement, AdResult result) {
  if (listening()) {
    OnAdFinish(placement, result);
  }
}

void AdsController::OnAdReady(const std::string& /*placement*/) {}

void AdsController::OnAdError(const std::string& message) {
  world().log().warning(message);
}

void AdsController::OnAdStart(const std::string& /*placement*/) {}

void AdsController::OnAdFinish(const std::string& placement, AdResult result) {
  platform::AdService* service = ads();
  if (result == AdResult::Failed || result == AdResult::Skipped) {
    if (placement == kRewarded && service != nullptr) {
      service->load(kRewarded);
    }
    if (placement == kInterstitial) {
      run_and_clear(afterAdCallback);
      if (service != nullptr) {
        service->load(kInterstitial);
      }
    }
    return;
  }
  if (placement == kRewarded) {
    run_and_clear(rewardCallback);
    run_and_clear(afterAdCallback);
  } else if (placement == kInterstitial) {
    run_and_clear(afterAdCallback);
  }
}

platform::Routine AdsController::ShowBannerWhenReady() {
  for (;;) {
    platform::AdService* service = ads();
    if (service != nullptr && service->is_ready(bannerPlacementId)) {
      service->set_banner_position(platform::BannerPosition::BottomCenter);
      service->show_banner(bannerPlacementId);
      co_return;
    }
    co_await platform::WaitSeconds(kBannerRetry);
  }
}

}  // namespace glide::services
