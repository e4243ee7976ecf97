#include "services/rating_controller.hpp"

#include "platform/core/reflection_impl.hpp"
#include "platform/sdk/store_review.hpp"
#include "services/rating_counter.hpp"
#include "services/single_instance.hpp"

namespace glide::services {

void RatingController::describe(platform::TypeBuilder<RatingController>& t) {
  t.field("ratingFreq", &RatingController::ratingFreq, {-1000000, 1000000});  // 0 or less: asks at every count
  t.method("ShowRatingDialog", &RatingController::ShowRatingDialog);
  t.method("RatingBtnClicked", &RatingController::RatingBtnClicked);
}

void RatingController::reset_class_state() {
  instance = nullptr;
  RatingCounter::requestCount = 0;
}

void RatingController::awake() {
  claim_single_instance(instance, *this);
}

void RatingController::ShowRatingDialog() {
  RatingCounter::requestCount += 1;
  if (RatingCounter::requestCount >= ratingFreq) {
    request_review();
    RatingCounter::requestCount = 0;
  }
}

void RatingController::RatingBtnClicked() {
  request_review();
}

void RatingController::request_review() {
  if (auto* review = world().system<platform::StoreReview>()) {
    review->request();
  }
}

}  // namespace glide::services
