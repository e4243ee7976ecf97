#include "level/game_manager.hpp"

#include "level/player.hpp"
#include "level/ui_manager.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/render/render_settings.hpp"

namespace glide::level {

using platform::FogMode;
using platform::RenderSettings;

void GAMEMANAGER::describe(platform::TypeBuilder<GAMEMANAGER>& t) {
  t.field("playerspeed", &GAMEMANAGER::playerspeed, {-1000, 1000});  // a follow speed
  t.field("myrot", &GAMEMANAGER::myrot, {-3600, 3600});              // degrees
  t.field("PE1", &GAMEMANAGER::PE1);
  t.field("PE2", &GAMEMANAGER::PE2);
}

void GAMEMANAGER::start() {
  player = world().find_object_of_type<PLAYER>();
  uiManager = world().find_object_of_type<UIMANAGER>();
  if (PE1) {
    PE1->set_active(false);
  }
  if (PE2) {
    PE2->set_active(false);
  }
  RenderSettings& render = RenderSettings::of(world());
  render.fog.enabled = true;
  render.fog.mode = FogMode::Linear;
  render.fog.color = glm::vec4(1.0F);
  render.fog.start = 15.0F;
  render.fog.end = 60.0F;
}

void GAMEMANAGER::update() {
  PLAYER* rider = player.get();
  if (rider == nullptr) {
    return;
  }
  if (rider->transform().world_position().y < kFallOutHeight && doneCount == 0) {
    if (UIMANAGER* ui = uiManager.get()) {
      ui->LF();
    }
    doneCount += 1;
  }
}

}  // namespace glide::level
