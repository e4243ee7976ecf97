#pragma once
// Command-line options shared by the window and headless runners.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glide::app {

/// A screenshot to take at a frame (window runner).
struct ScreenshotRequest {
  std::uint64_t frame = 0;
  std::string file;
};

/// Everything the command line can say.
struct Options {
  bool headless = false;
  bool help = false;
  std::optional<std::uint64_t> frames;  ///< stop after this many frames
  int scene = 0;                        ///< build index to start at
  double frame_time = 1.0 / 60.0;       ///< headless: fixed frame time
  bool frame_time_given = false;        ///< --frame-time was given (the window runner then uses it too)
  std::string input_file;
  std::string trace_file;
  std::string data_dir;    ///< empty: the user's data directory
  std::string assets_dir;  ///< empty: the assets folder next to the build
  std::uint64_t seed = 1;
  std::vector<ScreenshotRequest> screenshots;
  bool mouse_touch = false;  ///< window: the mouse produces touches
  int width = 720;
  int height = 1280;
  // Steering the stand-in services.
  double ad_fill_delay = 1.0;
  double ad_duration = 5.0;
  std::string ad_result;  ///< "", "finished", "skipped" or "failed"
  bool ad_no_fill = false;
  std::string ad_error;  ///< non-empty: the ad service reports this error
  bool social_fail = false;
  std::optional<std::uint64_t> social_hide_frame;
  std::optional<std::uint64_t> social_show_frame;
};

/// Parses argv; on a bad option or value returns nullopt and sets `error` to one line.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
/// The text of --help.
std::string usage();

}  // namespace glide::app
