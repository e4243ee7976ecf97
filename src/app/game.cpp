#include "app/game.hpp"

#include <cstdlib>

#include "app/service_overlays.hpp"
#include "level/level_types.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui_system.hpp"
#include "services/service_types.hpp"

namespace glide::app {

void register_game_types() {
  platform::register_platform_types();
  level::register_level_types();
  services::register_service_types();
}

std::filesystem::path assets_folder(const Options& options) {
  if (!options.assets_dir.empty()) {
    return options.assets_dir;
  }
  if (const char* env = std::getenv("GLIDE_ASSETS"); env != nullptr && *env != '\0') {
    return env;
  }
  return std::filesystem::path(GLIDE_SOURCE_DIR) / "assets";
}

platform::EngineOptions engine_options(const Options& o) {
  platform::EngineOptions e;
  e.assets = assets_folder(o);
  e.data_dir = o.data_dir;
  e.trace_file = o.trace_file;
  e.seed = o.seed;
  e.screen = {o.width, o.height};
  e.ad_fill_delay = o.ad_fill_delay;
  e.ad_duration = o.ad_duration;
  e.ad_result = o.ad_result;
  e.ad_no_fill = o.ad_no_fill;
  e.ad_error = o.ad_error;
  e.social_fail = o.social_fail;
  e.social_hide_frame = o.social_hide_frame;
  e.social_show_frame = o.social_show_frame;
  e.open_urls = !o.headless;
  return e;
}

std::optional<glm::vec2> locate_ui(platform::Engine& engine, const std::string& name) {
  // The stand-ins' controls have no scene objects; scripts tap them by these names.
  if (name == kAdSkipControl || name == kReviewDismissControl) {
    return locate_service_control(engine, name);
  }
  platform::GameObject* object = engine.world().find(name);
  if (object == nullptr || !object->active_in_hierarchy()) {
    return std::nullopt;
  }
  engine.ui().layout(engine.world(), engine.input().screen_size());
  auto rect = engine.ui().rect_of(*object);
  if (!rect) {
    return std::nullopt;
  }
  return rect->center();
}

}  // namespace glide::app
