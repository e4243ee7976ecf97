#pragma once
// What both runners share: turning options into an engine set-up, and the game's types.

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "app/input_script.hpp"
#include "app/options.hpp"
#include "platform/loop/engine.hpp"

namespace glide::app {

/// Registers the platform's and the game's component types for scene files.
void register_game_types();
/// Centre of the named, active UI object in pixels, or of the overlay control "AdSkipButton" or
/// "ReviewCardButton" while it is on screen; null when there is none.
std::optional<glm::vec2> locate_ui(platform::Engine& engine, const std::string& name);

/// What a run reads and writes before its first frame: the --input script (none: an empty
/// script), once the files it writes from its start (the trace) are known to be writable. A bad
/// script or an unwritable file is a bad option.
platform::Result<InputScript> prepare_run(const Options& options);
/// Builds the engine and loads the first scene.
platform::Result<std::unique_ptr<platform::Engine>> start_engine(const Options& options);
/// What a frame gets before it runs: the script's steps due, then the overlays' presses.
void feed_frame(platform::Engine& engine, InputScript& script, std::uint64_t frame);
/// Prints an error as the game's one line on standard error.
void report(const platform::Error& error);

}  // namespace glide::app
