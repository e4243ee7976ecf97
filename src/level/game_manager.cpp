/*
 * Prepares the level by hiding the celebration effects and setting up the fog, then watches the
 * rider's height each frame and reports a fall to the UiManager. The Player reads the finish
 * heading from here and switches the effects back on at the finish.
 */
#include "level/game_manager.hpp"

#include "level/player.hpp"
#include "level/ui_manager.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/render/render_settings.hpp"

namespace glide::level {

using platform::FogMode;
using platform::RenderSettings;

void GameManager::describe(platform::TypeBuilder<GameManager>& t) {
  t.field("playerspeed", &GameManager::player_speed, {-1000, 1000});  // a follow speed
  t.field("myrot", &GameManager::finish_heading, {-3600, 3600});      // degrees
  t.field("PE1", &GameManager::finish_effect_1);
  t.field("PE2", &GameManager::finish_effect_2);
}

void GameManager::start() {
  player_ = world().find_object_of_type<Player>();
  ui_manager_ = world().find_object_of_type<UiManager>();
  if (finish_effect_1) {
    finish_effect_1->set_active(false);
  }
  if (finish_effect_2) {
    finish_effect_2->set_active(false);
  }
  RenderSettings& render = RenderSettings::of(world());
  // Linear fog leaves things clear up to 15 units away, half white at 37.5 and fully white from
  // 60.
  render.fog.enabled = true;
  render.fog.mode = FogMode::Linear;
  render.fog.color = glm::vec4(1.0F);
  render.fog.start = 15.0F;
  render.fog.end = 60.0F;
}

void GameManager::update() {
  Player* rider = player_.get();
  if (rider == nullptr) {
    return;
  }
  // The count makes the failure fire once, although the rider stays below the limit on later
  // frames.
  if (rider->transform().world_position().y < kFallOutHeight && done_count_ == 0) {
    if (UiManager* ui = ui_manager_.get()) {
      ui->level_failed();
    }
    done_count_ += 1;
  }
}

}  // namespace glide::level
