/*
 * Adds the level-play components to the one global type registry, through which scene files can
 * name them.
 */
#include "level/level_types.hpp"

#include "level/camera_follow.hpp"
#include "level/correct_scene_loader.hpp"
#include "level/game_manager.hpp"
#include "level/jump_marker.hpp"
#include "level/mouse_rotation.hpp"
#include "level/player.hpp"
#include "level/ragdoll.hpp"
#include "level/skate.hpp"
#include "level/ui_manager.hpp"
#include "platform/core/reflection.hpp"

namespace glide::level {

void register_level_types() {
  auto& registry = platform::TypeRegistry::global();
  // A new component needs its own line here; including its header does not register it.
  registry.add<Player>();
  registry.add<GameManager>();
  registry.add<CameraFollow>();
  registry.add<UiManager>();
  registry.add<CorrectSceneLoader>();
  registry.add<Skate>();
  registry.add<Ragdoll>();
  registry.add<JumpMarker>();
  registry.add<MouseRotation>();
}

}  // namespace glide::level
