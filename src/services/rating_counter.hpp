#pragma once
// The level ends counted towards the next store-review request, for this run of the app only.

namespace glide::services {

/// Class-wide counter holder; never instantiated, never stored on the device.
struct RatingCounter {
  RatingCounter() = delete;
  /// Level ends counted since the last counted request.
  static inline int request_count = 0;
};

}  // namespace glide::services
