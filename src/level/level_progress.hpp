#pragma once
// The moves between levels that the screen buttons hand to the ads controller, and the keys they
// keep on the device.

#include <functional>

#include "services/completion_callback.hpp"

namespace glide::platform {
class World;
class KeyValueStore;
}  // namespace glide::platform

namespace glide::level {

/// More failure-ad calls than this ask for an interstitial.
inline constexpr int kFailAdsThreshold = 5;

/// Loads the active scene's build index plus 1, going round to level 1 after the last level, and
/// stores "Level" plus 1, or the index loaded where "Level" plus 1 names no level.
std::function<void()> load_next_level_action(platform::World& world);
/// Loads the active scene again.
std::function<void()> reload_level_action(platform::World& world);
/// Sets "LevelFailads" back to 0.
std::function<void()> reset_fail_ads_action(platform::World& world);
/// Hands a callback to the ads controller's single instance; with no controller the callback
/// runs at once, so the player can always move on.
void show_interstitial(platform::World& world, const services::CompletionCallback& callback);

}  // namespace glide::level
