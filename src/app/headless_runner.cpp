#include "app/headless_runner.hpp"

#include <iostream>

#include "app/game.hpp"
#include "app/input_script.hpp"
#include "app/service_overlays.hpp"
#include "platform/input/input_state.hpp"

namespace glide::app {

namespace {
/// Without --frames a headless run lasts one minute of game clock.
constexpr std::uint64_t kDefaultFrames = 3600;
}  // namespace

int run_headless(const Options& options) {
  std::optional<InputScript> script;
  if (!options.input_file.empty()) {
    std::string error;
    script = InputScript::load(options.input_file, error);
    if (!script) {
      std::cerr << "glidelane: " << error << '\n';
      return 2;
    }
  }
  register_game_types();
  platform::Engine engine(engine_options(options));
  if (!engine.ok()) {
    std::cerr << "glidelane: " << engine.error() << '\n';
    return 1;
  }
  if (auto err = engine.start(options.scene)) {
    std::cerr << "glidelane: " << err->line() << '\n';
    return 1;
  }
  const std::uint64_t frames = options.frames.value_or(kDefaultFrames);
  const InputScript::Locator locate = [&engine](const std::string& name) { return locate_ui(engine, name); };
  for (std::uint64_t f = 1; f <= frames; ++f) {
    if (script) {
      script->apply(f, engine.world().log().lines(), engine.input(), locate);
    }
    // The stand-ins' overlays take their presses before the frame's UI sees them.
    update_service_overlays(engine);
    if (auto err = engine.frame(options.frame_time)) {
      std::cerr << "glidelane: " << err->line() << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace glide::app
