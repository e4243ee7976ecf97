// Resident memory of the window runner over a long run: level 1's good run, then whatever its
// buttons lead to, for 3,600 frames at 1/60 s, drawn and shown every frame like the game. Reports
// the resident set at frames 100 and 3,600 and the growth between them (the goal: under 10 MB),
// and prints a sample every 500 frames.
//
// Draws offscreen when SDL_VIDEODRIVER is unset; SDL_VIDEODRIVER=x11 under xvfb-run measures a
// real X window for comparison.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "app/window_runner.hpp"

namespace glide::app {
namespace {

constexpr std::uint64_t kFrames = 3600;
constexpr std::uint64_t kSettledFrame = 100;
constexpr std::uint64_t kSampleEvery = 500;

// VmRSS of this process in MB, or -1 where /proc is not there to ask.
double resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0.0;
      status >> kb;
      return kb / 1024.0;
    }
    std::getline(status, key);
  }
  return -1.0;
}

void BM_WindowMemory(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("glide-window-memory-" + std::to_string(getpid()));
  const std::string script = std::string(GLIDE_SOURCE_DIR) + "/tests/levels/01-sunny-lane.json";
  platform::Result<Options> options =
      parse_options({"--scene", "1", "--input", script, "--frames", std::to_string(kFrames), "--frame-time",
                     "0.0166667", "--data-dir", data.string(), "--assets", std::string(GLIDE_SOURCE_DIR) + "/assets"});
  if (!options.ok()) {
    state.SkipWithError(options.error().line().c_str());
    return;
  }
  double settled = 0.0;
  double last = 0.0;
  double peak = 0.0;
  int status = 0;
  for (auto _ : state) {
    status = run_window(*options, [&](std::uint64_t frame) {
      if (frame == kSettledFrame || frame == kFrames || frame % kSampleEvery == 0) {
        const double mb = resident_mb();
        std::fprintf(stderr, "frame %5llu: %.1f MB resident\n", static_cast<unsigned long long>(frame), mb);
        if (frame == kSettledFrame) {
          settled = mb;
        }
        last = mb;
      }
      if (frame >= kSettledFrame) {
        // Between samples too: a leak that is handed back later still shows as its peak.
        if (frame % 20 == 0) {
          peak = std::max(peak, resident_mb());
        }
      }
    });
  }
  std::filesystem::remove_all(data);
  if (status != 0) {
    state.SkipWithError("the window runner failed (see its line above)");
    return;
  }
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  state.SetLabel(driver != nullptr ? driver : "");
  state.counters["rss_at_100_MB"] = settled;
  state.counters["rss_at_3600_MB"] = last;
  state.counters["growth_MB"] = last - settled;
  state.counters["peak_after_100_MB"] = peak;
}
BENCHMARK(BM_WindowMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace glide::app
