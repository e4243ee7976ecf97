/*
 * Traces and counts each review request, and raises the card until dismiss().
 */
#include "platform/sdk/store_review.hpp"

#include <nlohmann/json.hpp>

namespace glide::platform {

void StoreReview::request() {
  world_->record("review", {{"call", "request"}});
  ++requests_;
  card_visible_ = true;
}

}  // namespace glide::platform
