#pragma once
// Command-line options shared by the window and headless runners.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/result.hpp"
#include "platform/loop/engine.hpp"

namespace glide::app {

/// A screenshot to take at a frame (window runner).
struct ScreenshotRequest {
  std::uint64_t frame = 0;
  std::string file;
};

/// Everything the command line can say. What the engine and the stand-in services take is kept in
/// their own structs, filled in place by the parser and handed down by reference.
struct Options {
  bool headless = false;
  bool help = false;
  std::optional<std::uint64_t> frames;  ///< stop after this many frames
  int scene = 0;                        ///< build index to start at
  double frame_time = 1.0 / 60.0;       ///< headless: fixed frame time
  bool frame_time_given = false;        ///< --frame-time was given (the window runner then uses it too)
  std::string input_file;
  std::vector<ScreenshotRequest> screenshots;
  bool mouse_touch = false;  ///< window: the mouse produces touches
  /// The engine's set-up: assets, data folder, trace, seed, window size and the stand-ins'
  /// behaviour. Without --assets the assets folder stays empty here; the executable finds its own.
  platform::EngineOptions engine;
};

/// Parses argv; a bad option or value is refused with one line that names it.
platform::Result<Options> parse_options(const std::vector<std::string>& args);
/// The text of --help.
std::string usage();

}  // namespace glide::app
