/*
 * Brings up the analytics SDK when the component is enabled and the social SDK when it starts,
 * each only if the world has that system. If the social SDK is still to be initialized, its init
 * callback reports the activation or logs the failure line, and its hide callback sets the world's
 * time scale.
 */
#include "services/social_controller.hpp"

#include <nlohmann/json.hpp>

#include "platform/sdk/analytics_sdk.hpp"
#include "platform/sdk/social_sdk.hpp"
#include "services/game_strings.hpp"
#include "services/single_instance.hpp"

namespace glide::services {

platform::Handle<SocialController>& SocialController::instance(platform::World& world) {
  return single_instance<SocialController>(world);
}

void SocialController::awake() {
  claim_single_instance(instance(world()), *this);
}

void SocialController::on_enable() {
  if (auto* analytics = world().system<platform::AnalyticsSdk>()) {
    analytics->initialize();
  }
}

void SocialController::start() {
  auto* social = world().system<platform::SocialSdk>();
  if (social == nullptr) {
    return;
  }
  // An SDK that is already up gets only the activation call; the app event is logged in
  // on_init_complete alone.
  if (social->is_initialized()) {
    social->activate_app();
    return;
  }
  // This copy owns both callbacks: the SDK drops them once its object is gone (a later copy's
  // hide callback would otherwise stay registered for the rest of the run).
  platform::Handle<SocialController> self = this;
  social->initialize(
      [self] {
        // A callback that arrives after this copy is gone finds a null handle and does nothing.
        if (SocialController* c = self.get()) {
          c->on_init_complete();
        }
      },
      [self](bool shown) {
        if (SocialController* c = self.get()) {
          c->on_hide_game(shown);
        }
      },
      platform::Handle<platform::Component>(this));
}

void SocialController::on_init_complete() {
  auto* social = world().system<platform::SocialSdk>();
  // Completion does not mean success, so the SDK's own state decides.
  if (social != nullptr && social->is_initialized()) {
    social->activate_app();
    const platform::AppEventParams params{{platform::SocialSdk::kContentIdParam, "App_Activated_Success"}};
    social->log_app_event(platform::SocialSdk::kAppActivatedEvent, std::nullopt, params);
    return;
  }
  world().log().info(strings::kLogSocialInitFailed);
}

void SocialController::on_hide_game(bool shown) {
  world().set_time_scale(shown ? 1.0F : 0.0F);
}

}  // namespace glide::services
