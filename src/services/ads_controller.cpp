#include "services/ads_controller.hpp"

#include "platform/core/reflection_impl.hpp"
#include "platform/store/key_value_store.hpp"
#include "services/game_strings.hpp"
#include "services/single_instance.hpp"

namespace glide::services {

using platform::AdResult;

namespace {
constexpr double kBannerRetry = 0.5;
}  // namespace

void AdsController::describe(platform::TypeBuilder<AdsController>& t) {
  t.field("testing", &AdsController::testing);
  t.field("gameId", &AdsController::game_id_);
  t.method("InitAds", &AdsController::init_ads);
}

platform::Handle<AdsController>& AdsController::instance(platform::World& world) {
  return world.shared<ClassState>().instance;
}

AdsController::ClassState& AdsController::class_state() const {
  return world().shared<ClassState>();
}

platform::AdService* AdsController::ads() const {
  return world().system<platform::AdService>();
}

void AdsController::awake() {
  after_ad_callback_ = class_state().idle_after_ad;
  reward_callback_ = class_state().idle_reward;
  platform::KeyValueStore* store = world().system<platform::KeyValueStore>();
  if (testing && store != nullptr) {
    store->set_int(strings::kKeyCheckedAdsState, 1);
  }
  claim_instance();
  // A later copy whose object was just destroyed still runs this step.
  if (store != nullptr && store->has_key(strings::kKeyCheckedAdsState)) {
    init_ads();
  } else {
    class_state().ads_enabled = false;
  }
}

void AdsController::claim_instance() {
  claim_single_instance(class_state().instance, *this);
}

void AdsController::init_ads() {
  if (platform::AdService* service = ads()) {
    service->add_listener(*this);
    service->initialize(game_id_, testing);
  }
  start_routine(show_banner_when_ready());
  const platform::KeyValueStore* store = world().system<platform::KeyValueStore>();
  class_state().ads_enabled = store == nullptr || !store->has_key(strings::kKeyNoAds);
}

void AdsController::show_interstitial(CompletionCallback callback) {
  after_ad_callback_ = std::move(callback);
  platform::AdService* service = ads();
  if (!class_state().ads_enabled || service == nullptr) {
    run_and_clear(after_ad_callback_);
    return;
  }
  if (!service->is_ready()) {
    run_and_clear(after_ad_callback_);
    service->load(strings::kPlacementInterstitial);
    return;
  }
  const auto now = static_cast<float>(world().time().real_time());
  if (now - class_state().last_interstitial_time <= kMinInterstitialInterval) {
    run_and_clear(after_ad_callback_);
    return;
  }
  service->show();
  class_state().last_interstitial_time = static_cast<float>(world().time().real_time());
}

void AdsController::show_rewarded_video(CompletionCallback callback) {
  platform::AdService* service = ads();
  if (!class_state().ads_enabled || service == nullptr) {
    return;
  }
  if (service->is_ready(strings::kPlacementRewarded)) {
    reward_callback_ = std::move(callback);
    service->show(strings::kPlacementRewarded);
  } else {
    service->load(strings::kPlacementRewarded);
  }
}

bool AdsController::is_rewarded_video_ready() const {
  const platform::AdService* service = ads();
  return service != nullptr && service->is_ready(strings::kPlacementRewarded);
}

// A later copy registers itself before its object goes at the end of the frame; the service
// keeps calling it until then (a scene load's copy hears the next frame's reports). Its fields
// hold only the idle callbacks, but its error warnings would double the instance's, so a copy
// whose object is on its way out hears nothing.
bool AdsController::listening() const {
  return !game_object().marked_for_destruction();
}

// Nothing waits for a fill or for an ad's start: a show is asked for only when the service says a
// placement is ready, and the game goes on only once an ad has ended.
void AdsController::on_ad_ready(const std::string& /*placement*/) {}

void AdsController::on_ad_error(const std::string& message) {
  if (listening()) {
    world().log().warning(message);
  }
}

void AdsController::on_ad_start(const std::string& /*placement*/) {}

void AdsController::on_ad_finish(const std::string& placement, AdResult result) {
  if (!listening()) {
    return;
  }
  platform::AdService* service = ads();
  if (result == AdResult::Failed || result == AdResult::Skipped) {
    if (placement == strings::kPlacementRewarded && service != nullptr) {
      service->load(strings::kPlacementRewarded);
    }
    if (placement == strings::kPlacementInterstitial) {
      run_and_clear(after_ad_callback_);
      if (service != nullptr) {
        service->load(strings::kPlacementInterstitial);
      }
    }
    return;
  }
  if (placement == strings::kPlacementRewarded) {
    run_and_clear(reward_callback_);
    run_and_clear(after_ad_callback_);
  } else if (placement == strings::kPlacementInterstitial) {
    run_and_clear(after_ad_callback_);
  }
}

platform::Routine AdsController::show_banner_when_ready() {
  for (;;) {
    platform::AdService* service = ads();
    if (service != nullptr && service->is_ready(banner_placement_)) {
      service->set_banner_position(platform::BannerPosition::BottomCenter);
      service->show_banner(banner_placement_);
      co_return;
    }
    co_await platform::WaitSeconds(kBannerRetry);
  }
}

}  // namespace glide::services
