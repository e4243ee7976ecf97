#pragma once
// Asks the platform's store-review prompt at every ratingFreq-th level end, and at once from a
// rating control.

#include "platform/core/reflection.hpp"

namespace glide::services {

/// Single-instance service: the first copy survives scene loads, later copies remove themselves.
class RatingController final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "RatingController";
  static void describe(platform::TypeBuilder<RatingController>& t);

  void awake() override;

  /// Counts one level end; requests the prompt when the count reaches ratingFreq.
  void show_rating_dialog();
  /// Requests the prompt at once; the count is left alone.
  void rating_button_clicked();

  /// Level ends per store-review request.
  int rating_frequency = 2;

  /// The single live controller of a running game; empty until the first one is created.
  static platform::Handle<RatingController>& instance(platform::World& world);

 private:
  void request_review();
};

}  // namespace glide::services
