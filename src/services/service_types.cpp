/*
 * Puts the service components into the global type registry, from which scene files get their
 * types; a new service component needs its own add line here.
 */
#include "services/service_types.hpp"

#include "platform/core/reflection.hpp"
#include "services/ads_controller.hpp"
#include "services/ads_state_controller.hpp"
#include "services/rating_controller.hpp"
#include "services/social_controller.hpp"

namespace glide::services {

void register_service_types() {
  auto& registry = platform::TypeRegistry::global();
  registry.add<RatingController>();
  registry.add<AdsController>();
  registry.add<AdsStateController>();
  registry.add<SocialController>();
}

}  // namespace glide::services
