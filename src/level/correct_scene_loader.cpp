#include "level/correct_scene_loader.hpp"

#include "level/level_progress.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/store/key_value_store.hpp"
#include "services/game_strings.hpp"

namespace glide::level {

void CorrectSceneLoader::load_stored_level() {
  platform::SceneManager* scenes = platform::SceneManager::of(world());
  if (scenes == nullptr) {
    return;
  }
  const platform::KeyValueStore* store = world().system<platform::KeyValueStore>();
  const int stored = store != nullptr ? store->get_int(strings::kKeyLevel, 1) : 1;
  // A stored level that names no level scene (an older build, a damaged store) resumes at level
  // 1; the key is left as it is until the next level is reached, which stores its own index.
  if (stored < 1 || !scenes->has_scene(stored)) {
    world().log().warning("stored level " + std::to_string(stored) + " names no level; starting at level 1");
    scenes->load_scene(1);
    return;
  }
  scenes->load_scene(stored);
}

}  // namespace glide::level
