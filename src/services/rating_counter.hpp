#pragma once
// The level ends counted towards the next store-review request, for this run of the app only.

namespace glide::platform {
class World;
}

namespace glide::services {

/// The count every rating controller copy of a running game shares; never stored on the device.
struct RatingCounter {
  /// Level ends counted since the last counted request.
  int request_count = 0;

  /// The counter of a running game.
  static RatingCounter& of(platform::World& world);
};

}  // namespace glide::services
