#include "services/social_controller.hpp"

#include "platform/sdk/analytics_sdk.hpp"
#include "platform/sdk/social_sdk.hpp"
#include "services/single_instance.hpp"

namespace glide::services {

void SocialController::awake() { claim_single_instance(instance, *this); }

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
  if (social->is_initialized()) {
    social->activate_app();
    return;
  }
  // The callbacks hold a handle, so a report that arrives after this copy is gone does nothing.
  platform::Handle<SocialController> self = this;
  social->initialize(
      [self] {
        if (SocialController* c = self.get()) {
          c->OnInitComplete();
        }
      },
      [self](bool shown) {
        if (SocialController* c = self.get()) {
          c->OnHideGame(shown);
        }
      });
}

void SocialController::OnInitComplete() {
  auto* social = world().system<platform::SocialSdk>();
  if (social != nullptr && social->is_initialized()) {
    social->activate_app();
    const platform::AppEventParams params{{platform::SocialSdk::kContentIdParam, "App_Activated_Success"}};
    social->log_app_event(platform::SocialSdk::kAppActivatedEvent, std::nullopt, params);
    return;
  }
  world().log().info(kInitFailedLine);
}

void SocialController::OnHideGame(bool shown) { world().set_time_scale(shown ? 1.0F : 0.0F); }

}  // namespace glide::services
