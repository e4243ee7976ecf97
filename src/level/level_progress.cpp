#include "level/level_progress.hpp"

#include "platform/scene/scene_manager.hpp"
#include "platform/store/key_value_store.hpp"
#include "services/ads_controller.hpp"
#include "services/game_strings.hpp"

namespace glide::level {

using platform::KeyValueStore;
using platform::SceneManager;
using platform::World;

// The callbacks hold the world, not a scene object: they outlive the level that made them. They
// are kept in the world's shared state (UiManager::shared_callbacks), so they never outlive it.

std::function<void()> load_next_level_action(World& world) {
  return [w = &world] {
    KeyValueStore* store = w->system<KeyValueStore>();
    SceneManager* scenes = SceneManager::of(*w);
    if (store == nullptr || scenes == nullptr) {
      return;
    }
    const auto names_level = [scenes](int index) { return index >= 1 && scenes->has_scene(index); };
    // Past the last level the round starts again at level 1.
    const int active_next = scenes->active_build_index() + 1;
    const int next = scenes->has_scene(active_next) ? active_next : 1;
    // The stored value moves on by one wherever that names a level; where it does not (a key
    // from an older build, a level entered without the start-up scene, the end of the round) it
    // takes the level being loaded, so that the next start resumes where the player is.
    const int stored_next = store->get_int(strings::kKeyLevel, 1) + 1;
    store->set_int(strings::kKeyLevel, names_level(stored_next) ? stored_next : next);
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
      store->set_int(strings::kKeyFailAds, 0);
    }
  };
}

void show_interstitial(World& world, const services::CompletionCallback& callback) {
  if (services::AdsController* ads = services::AdsController::instance(world).get()) {
    ads->show_interstitial(callback);
    return;
  }
  world.log().warning("no ads controller; moving on without an interstitial");
  if (callback && *callback) {
    (*callback)();
  }
}

}  // namespace glide::level
