#include "level/level_types.hpp"

#include "level/cam_follow.hpp"
#include "level/correct_scene_loader.hpp"
#include "level/game_manager.hpp"
#include "level/jumps.hpp"
#include "level/mouse_rotation.hpp"
#include "level/player.hpp"
#include "level/ragdol.hpp"
#include "level/skates.hpp"
#include "level/ui_manager.hpp"
#include "platform/core/reflection.hpp"

namespace glide::level {

void register_level_types() {
  auto& registry = platform::TypeRegistry::global();
  registry.add<PLAYER>();
  registry.add<GAMEMANAGER>();
  registry.add<camfollow>();
  registry.add<UIMANAGER>();
  registry.add<CorrectSceneLoader>();
  registry.add<skates>();
  registry.add<RAGDOL>();
  registry.add<JUMPS>();
  registry.add<MouseRotation>();
  registry.add_class_reset("UIMANAGER", &UIMANAGER::reset_class_state);
}

}  // namespace glide::level
