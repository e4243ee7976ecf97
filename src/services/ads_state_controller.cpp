#include "services/ads_state_controller.hpp"

#include "platform/core/reflection_impl.hpp"
#include "platform/store/key_value_store.hpp"
#include "platform/web/web_request.hpp"
#include "services/ads_controller.hpp"
#include "services/game_strings.hpp"
#include "services/single_instance.hpp"

namespace glide::services {

void AdsStateController::describe(platform::TypeBuilder<AdsStateController>& t) {
  t.field("stateLink", &AdsStateController::state_link);
}

bool AdsStateController::accepts(const std::string& body) {
  return body == "true" || body == "True" || body == "TRUE";
}

platform::Handle<AdsStateController>& AdsStateController::instance(platform::World& world) {
  return single_instance<AdsStateController>(world);
}

void AdsStateController::claim_instance() {
  claim_single_instance(instance(world()), *this);
}

void AdsStateController::start() {
  claim_instance();
  // A copy that has just destroyed its object still starts the check; its routine ends with it.
  const platform::KeyValueStore* store = world().system<platform::KeyValueStore>();
  if (store != nullptr && !store->has_key(strings::kKeyCheckedAdsState)) {
    start_routine(check_ads_state());
  }
}

platform::Routine AdsStateController::check_ads_state() {
  platform::WebRequest request(state_link);
  co_await request.send();
  // An answer cut at the web system's size cap did arrive: it is an answer other than the accepted
  // words, not a failed request, whatever its first bytes are.
  const bool allowed =
      request.is_network_error() || request.is_http_error() || (!request.truncated() && accepts(request.text()));
  if (!allowed) {
    co_return;
  }
  if (AdsController* ads = AdsController::instance(world()).get()) {
    ads->init_ads();
  }
  if (auto* store = world().system<platform::KeyValueStore>()) {
    store->set_int(strings::kKeyCheckedAdsState, 1);
  }
}

}  // namespace glide::services
