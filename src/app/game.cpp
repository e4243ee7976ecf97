/*
 * Prepares a run from its options, starts the engine and feeds it scripted input frame by frame.
 * Failures come back as Results, and one can be printed as a single line on stderr. Within a
 * frame, the script writes into the engine's input first, finding controls by name in the live
 * world, and the service overlays then act on that same input.
 */
#include "app/game.hpp"

#include <fstream>
#include <iostream>

#include "app/service_overlays.hpp"
#include "level/level_types.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/json_text.hpp"
#include "platform/ui/ui_system.hpp"
#include "services/service_types.hpp"

namespace glide::app {

void register_game_types() {
  platform::register_platform_types();
  level::register_level_types();
  services::register_service_types();
}

std::optional<glm::vec2> locate_ui(platform::Engine& engine, const std::string& name) {
  // The stand-ins' controls have no scene objects; scripts tap them by these names.
  if (name == kAdSkipControl || name == kReviewDismissControl) {
    return locate_service_control(engine, name);
  }
  platform::GameObject* object = engine.world().find(name);
  // A missing object and an inactive one both give nullopt, so the caller cannot tell them apart.
  if (object == nullptr || !object->active_in_hierarchy()) {
    return std::nullopt;
  }
  // Laid out anew at the current screen size, so the centre returned below fits the screen as it
  // is now.
  engine.ui().layout(engine.world(), engine.input().screen_size());
  auto rect = engine.ui().rect_of(*object);
  if (!rect) {
    return std::nullopt;
  }
  return rect->center();
}

platform::Result<InputScript> prepare_run(const Options& options) {
  // Without an input file the run gets an empty script, so later code needs no special case.
  platform::Result<InputScript> script =
      options.input_file.empty() ? platform::Result<InputScript>(InputScript()) : InputScript::load(options.input_file);
  if (!script.ok()) {
    return script;
  }
  // The check below creates a missing trace file, empty.
  const std::string& trace = options.engine.trace_file;
  if (trace.empty()) {
    return script;
  }
  // Opened for appending, so a file that is there stays as it is until the run writes it.
  if (std::ofstream out(trace, std::ios::app); !out) {
    return platform::fail("--trace: cannot write " + platform::printable(trace, 1000));
  }
  return script;
}

platform::Result<std::unique_ptr<platform::Engine>> start_engine(const Options& options) {
  register_game_types();
  platform::Result<std::unique_ptr<platform::Engine>> engine = platform::Engine::create(options.engine);
  if (!engine.ok()) {
    return engine;
  }
  // On failure the local engine is destroyed on return, so no caller holds one whose scene did not
  // start.
  if (platform::Result<void> started = engine.value()->start(options.scene); !started.ok()) {
    return started.error();
  }
  return engine;
}

void feed_frame(platform::Engine& engine, InputScript& script, std::uint64_t frame) {
  const InputScript::Locator locate = [&engine](const std::string& name) { return locate_ui(engine, name); };
  script.apply(frame, engine.world().log().lines(), engine.input(), locate);
  // The stand-ins' overlays take their presses before the frame's UI sees them.
  update_service_overlays(engine);
}

void report(const platform::Error& error) {
  std::cerr << "glidelane: " << error.line() << '\n';
}

}  // namespace glide::app
