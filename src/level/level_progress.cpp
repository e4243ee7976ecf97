#include "level/level_progress.hpp"

#include "platform/scene/scene_manager.hpp"
#include "platform/store/key_value_store.hpp"
#include "services/ads_controller.hpp"

namespace glide::level {

using platform::KeyValueStore;
using platform::SceneManager;
using platform::World;

// The callbacks hold the world, not a scene object: they outlive the level that made them, and
// a world is one run of the game, like the callbacks' class-wide slots.

std::function<void()> load_next_level_action(World& world) {
  return [w = &world] {
    KeyValueStore* store = w->system<KeyValueStore>();
    SceneManager* scenes = SceneManager::of(*w);
    if (store == nullptr || scenes == nullptr) {
      return;
    }
    const int next = scenes->active_build_index() + 1;
    if (!scenes->has_scene(next)) {
      // Past the last level: start the round again at level 1.
      store->set_int(kLevelKey, 1);
      scenes->load_scene(1);
      return;
    }
    store->set_int(kLevelKey, store->get_int(kLevelKey, 1) + 1);
    scenes->load_scene(next);
  };
}

std::function<void()> reload_level_action(World& world) {
  return [w = &world] {
    if (SceneManager* scenes = SceneManager::of(*w)) {
      scenes->load_scene(scenes->active_build_index());
    }
  };
}

std::function<void()> reset_fail_ads_action(World& world) {
  return [w = &world] {
    if (KeyValueStore* store = w->system<KeyValueStore>()) {
      store->set_int(kFailAdsKey, 0);
    }
  };
}

void show_interstitial(World& world, const services::CompletionCallback& callback) {
  if (services::AdsController* ads = services::AdsController::instance.get()) {
    ads->ShowInterstitialsAds(callback);
    return;
  }
  world.log().warning("no ads controller; moving on without an interstitial");
  if (callback && *callback) {
    (*callback)();
  }
}

}  // namespace glide::level
