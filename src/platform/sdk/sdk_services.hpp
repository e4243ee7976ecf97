#pragma once
// All of the SDK stand-ins at once, the way a runner sets them up and drives them.

#include "platform/core/world.hpp"
#include "platform/sdk/ad_service.hpp"
#include "platform/sdk/social_sdk.hpp"

namespace glide::platform {

/// Settings of every stand-in, from the runner's command line.
struct SdkOptions {
  AdServiceOptions ads;
  SocialSdkOptions social;
  /// Hand addresses to the desktop's opener (the window runner); otherwise only trace them.
  bool open_urls = false;
};

/// Adds the ad service, social SDK, analytics SDK, store review and URL opener to `world`.
void add_sdk_services(World& world, const SdkOptions& options);
/// Advances every stand-in that `world` has by one frame of `real_dt` real seconds; the frame
/// loop calls it in its clock phase, so reports arrive before the frame's handlers run.
void tick_sdk_services(World& world, double real_dt);

}  // namespace glide::platform
