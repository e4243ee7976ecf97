/*
 * Sets a run up in a fixed order (script, display check, window, renderer, engine) and then loops
 * over frames until the window closes, the frame limit is reached or the last screenshot is
 * written. Each pass pumps window events, feeds the script, steps the engine and swaps. Drawing
 * happens inside the engine step, through the hook registered on its Draw phase. A failed set-up
 * step is reported and ends the run: status 2 for the script, 1 for the rest.
 */
#include "app/window_runner.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "app/game.hpp"
#include "app/input_script.hpp"
#include "platform/core/json_text.hpp"
#include "platform/gfx/display_check.hpp"
#include "platform/gfx/renderer_3d.hpp"
#include "platform/gfx/window.hpp"
#include "platform/input/input_state.hpp"
#include "platform/ui/ui_system.hpp"

namespace glide::app {

namespace {
/// A frame longer than this (a stall, a debugger) counts as this long.
constexpr double kLongestFrame = 0.25;
}  // namespace

int run_window(const Options& options, const ShownFrame& shown) {
  platform::Result<InputScript> script = prepare_run(options);
  if (!script.ok()) {
    report(script.error());
    return 2;
  }
  // Left to itself SDL would draw offscreen, and a game nobody can see or close would start.
  if (platform::Result<void> display = platform::check_display(platform::DisplayEnvironment::current());
      !display.ok()) {
    report(platform::fail(display.error().message +
                          ": run with --headless to play without a window, or with SDL_VIDEODRIVER=offscreen "
                          "to draw without a display"));
    return 1;
  }
  platform::WindowOptions window_options;
  window_options.size = options.engine.screen;
  window_options.mouse_as_touch = options.mouse_touch;
  platform::Result<std::unique_ptr<platform::Window>> opened = platform::Window::create(window_options);
  if (!opened.ok()) {
    report(platform::fail("cannot open a window: " + opened.error().line()));
    return 1;
  }
  platform::Window* window = opened.value().get();
  platform::Result<std::unique_ptr<platform::Renderer3D>> drawing = platform::Renderer3D::create();
  if (!drawing.ok()) {
    report(platform::fail("cannot draw: " + drawing.error().line()));
    return 1;
  }
  platform::Renderer3D* renderer = drawing.value().get();
  platform::Result<std::unique_ptr<platform::Engine>> started = start_engine(options);
  if (!started.ok()) {
    report(started.error());
    return 1;
  }
  platform::Engine& engine = *started.value();
  // The hook refers to this function's locals. The engine is declared after the window and
  // renderer, so it is destroyed first and the hook cannot outlast what it uses.
  engine.loop().on(platform::FramePhase::Draw, [&](double) {
    const glm::ivec2 drawable = window->drawable_size();
    renderer->draw(engine.world(), engine.ui().build_draw_list(engine.world()), drawable);
  });

  // Screenshots and a given frame time make a run reproducible: every frame then has the same length.
  const bool fixed = options.frame_time_given || !options.screenshots.empty();
  auto last = std::chrono::steady_clock::now();
  // Frames count from 1 and the limit is inclusive: a limit of 3 runs frames 1, 2 and 3.
  for (std::uint64_t frame = 1; !options.frames || frame <= *options.frames; ++frame) {
    if (!window->pump_events(engine.input())) {
      break;
    }
    // Set before the script and the engine step, so that both work with the size the window has
    // this frame.
    engine.input().set_screen_size(window->drawable_size());
    feed_frame(engine, *script, frame);
    const auto now = std::chrono::steady_clock::now();
    const double measured = std::chrono::duration<double>(now - last).count();
    last = now;
    // A two-second stall advances the game by 0.25 s; a fixed run ignores the clock altogether.
    const double dt = fixed ? options.frame_time : std::min(measured, kLongestFrame);
    if (platform::Result<void> ran = engine.frame(dt); !ran.ok()) {
      report(ran.error());
      return 1;
    }
    // Taken between drawing and swapping, because GL does not promise the back buffer's contents
    // after a swap.
    for (const ScreenshotRequest& shot : options.screenshots) {
      if (shot.frame == frame) {
        if (platform::Result<void> written = window->screenshot(shot.file); !written.ok()) {
          // A run asked for pictures: one that is not written is a failed run.
          report(written.error());  // it names the file
          return 1;
        }
      }
    }
    window->swap();
    if (shown) {
      shown(frame);
    }
    // With shots at frames 10 and 40 the run ends after frame 40, unless a frame limit was given.
    // all_of is true for an empty list, hence the separate test for one.
    const bool shots_done = std::all_of(options.screenshots.begin(), options.screenshots.end(),
                                        [&](const ScreenshotRequest& s) { return s.frame <= frame; });
    if (!options.screenshots.empty() && shots_done && !options.frames) {
      break;
    }
  }
  return 0;
}

}  // namespace glide::app
