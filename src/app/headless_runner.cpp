#include "app/headless_runner.hpp"

#include <iostream>

#include "app/game.hpp"

namespace glide::app {

namespace {
/// Without --frames a headless run lasts one minute of game clock.
constexpr std::uint64_t kDefaultFrames = 3600;
}  // namespace

int run_headless(const Options& options) {
  std::optional<InputScript> script;
  if (!load_input_script(options, script) || !check_output_files(options)) {
    return 2;
  }
  auto engine = start_engine(options);
  if (!engine) {
    return 1;
  }
  const std::uint64_t frames = options.frames.value_or(kDefaultFrames);
  for (std::uint64_t f = 1; f <= frames; ++f) {
    feed_frame(*engine, script, f);
    if (auto err = engine->frame(options.frame_time)) {
      std::cerr << "glidelane: " << err->line() << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace glide::app
