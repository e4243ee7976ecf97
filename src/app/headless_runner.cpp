/*
 * Plays a whole run as one loop: the script is read before the engine starts, and each frame gets
 * its input before the engine advances by the same fixed time.
 */
#include "app/headless_runner.hpp"

#include "app/game.hpp"

namespace glide::app {

namespace {
/// Without --frames a headless run lasts one minute of game clock.
constexpr std::uint64_t kDefaultFrames = 3600;
}  // namespace

int run_headless(const Options& options) {
  platform::Result<InputScript> script = prepare_run(options);
  if (!script.ok()) {
    report(script.error());
    return 2;
  }
  platform::Result<std::unique_ptr<platform::Engine>> started = start_engine(options);
  if (!started.ok()) {
    report(started.error());
    return 1;
  }
  platform::Engine& engine = *started.value();
  const std::uint64_t frames = options.frames.value_or(kDefaultFrames);
  // Frames count from 1, so --frames 0 runs none.
  for (std::uint64_t f = 1; f <= frames; ++f) {
    feed_frame(engine, *script, f);
    if (platform::Result<void> ran = engine.frame(options.frame_time); !ran.ok()) {
      report(ran.error());
      return 1;
    }
  }
  return 0;
}

}  // namespace glide::app
