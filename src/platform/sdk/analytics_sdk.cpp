/*
 * Traces each start request and counts it; one request makes initialized() true.
 */
#include "platform/sdk/analytics_sdk.hpp"

#include <nlohmann/json.hpp>

namespace glide::platform {

void AnalyticsSdk::initialize() {
  world_->record("analytics", {{"call", "initialize"}});
  ++requests_;
}

}  // namespace glide::platform
