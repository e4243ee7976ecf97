/*
 * Turns level ends and button presses into store-review requests, both through request_review. The
 * count lives in the world and not in a component, so whichever controller copy is called goes on
 * with the same count.
 */
#include "services/rating_controller.hpp"

#include "platform/core/reflection_impl.hpp"
#include "platform/sdk/store_review.hpp"
#include "services/rating_counter.hpp"
#include "services/single_instance.hpp"

namespace glide::services {

void RatingController::describe(platform::TypeBuilder<RatingController>& t) {
  t.field("ratingFreq", &RatingController::rating_frequency, {-1000000, 1000000});  // 0 or less: asks at every count
  t.method("ShowRatingDialog", &RatingController::show_rating_dialog);
  t.method("RatingBtnClicked", &RatingController::rating_button_clicked);
}

RatingCounter& RatingCounter::of(platform::World& world) {
  return world.shared<RatingCounter>();
}

platform::Handle<RatingController>& RatingController::instance(platform::World& world) {
  return single_instance<RatingController>(world);
}

void RatingController::awake() {
  claim_single_instance(instance(world()), *this);
}

void RatingController::show_rating_dialog() {
  RatingCounter& counter = RatingCounter::of(world());
  counter.request_count += 1;
  // With the default frequency of 2, the first call leaves the count at 1; the second reaches 2,
  // asks and starts again from 0. The reset happens even when the world has no StoreReview system.
  if (counter.request_count >= rating_frequency) {
    request_review();
    counter.request_count = 0;
  }
}

void RatingController::rating_button_clicked() {
  request_review();
}

void RatingController::request_review() {
  if (auto* review = world().system<platform::StoreReview>()) {
    review->request();
  }
}

}  // namespace glide::services
