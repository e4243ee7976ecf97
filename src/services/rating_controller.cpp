#include "services/rating_controller.hpp"

#include "platform/sdk/store_review.hpp"
#include "services/rating_counter.hpp"
#include "services/single_instance.hpp"

namespace glide::services {

void RatingController::reset_class_state() {
  instance = nullptr;
  RatingCounter::request_count = 0;
}

void RatingController::awake() {
  claim_single_instance(instance, *this);
}

void RatingController::show_rating_dialog() {
  RatingCounter::request_count += 1;
  if (RatingCounter::request_count >= rating_frequency) {
    request_review();
    RatingCounter::request_count = 0;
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
