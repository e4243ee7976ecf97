/*
 * Adds the five SDK systems to a world and passes the frame time on to three of them; analytics
 * and store review are not ticked here.
 */
#include "platform/sdk/sdk_services.hpp"

#include "platform/sdk/analytics_sdk.hpp"
#include "platform/sdk/store_review.hpp"
#include "platform/sdk/url_opener.hpp"

namespace glide::platform {

void add_sdk_services(World& world, const SdkOptions& options) {
  world.add_system(std::make_unique<AdService>(world, options.ads));
  world.add_system(std::make_unique<SocialSdk>(world, options.social));
  world.add_system(std::make_unique<AnalyticsSdk>(world));
  world.add_system(std::make_unique<StoreReview>(world));
  world.add_system(std::make_unique<UrlOpener>(world, options.open_urls));
}

void tick_sdk_services(World& world, double real_dt) {
  // Each lookup gives null when the world lacks that system, so a world with only some of them
  // works.
  if (AdService* ads = AdService::of(world)) {
    ads->tick(real_dt);
  }
  if (SocialSdk* social = SocialSdk::of(world)) {
    social->tick(real_dt);
  }
  if (UrlOpener* opener = UrlOpener::of(world)) {
    opener->tick(real_dt);
  }
}

}  // namespace glide::platform
