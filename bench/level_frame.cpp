// One headless frame of each level in full play, its good run from the first frame to the finish,
// and of a level ten times as long as level 1: the median and the 99th percentile of a riding
// frame, the heap allocations in each, and the simulation library's share of the same frames.
// The whole process's allocation functions are replaced here so that every allocation counts,
// the simulation's own included.
//
// Counters: `median_us` and `p99_us` of the riding frames (from the press to the finish),
// `bullet_us` the median simulation time of the frames that hold a step, `frame_over_bullet` the
// riding frames' total time over the simulation time inside them, `allocs_per_frame`,
// `alloc_frames` (riding frames that allocated at all) and `max_allocs` (the most in one frame),
// `load_ms` the scene's load and start-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "app/input_script.hpp"
#include "app/options.hpp"
#include "platform/core/world.hpp"
#include "platform/loop/engine.hpp"
#include "platform/physics/bullet.hpp"  // the simulation library, for its allocation hooks
#include "platform/physics/physics_system.hpp"
#include "services/game_strings.hpp"

namespace {

std::atomic<std::uint64_t> g_allocations{0};

void* counted(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

void* counted_aligned(std::size_t size, std::size_t alignment) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  void* p = nullptr;
  return posix_memalign(&p, std::max(alignment, sizeof(void*)), size == 0 ? 1 : size) == 0 ? p : nullptr;
}

// The simulation library allocates through its own hooks, not through operator new.
void* bullet_alloc(std::size_t size, int alignment) {
  return counted_aligned(size, static_cast<std::size_t>(alignment));
}
void* bullet_alloc_default(std::size_t size) {
  return counted(size);
}
void bullet_free(void* p) {
  std::free(p);
}
[[maybe_unused]] const bool kBulletCounted = [] {
  btAlignedAllocSetCustom(bullet_alloc_default, bullet_free);
  btAlignedAllocSetCustomAligned(bullet_alloc, bullet_free);
  return true;
}();

}  // namespace

// NOLINTBEGIN(misc-new-delete-overloads): every form of the global allocation functions, counted.
// GCC sees a replaced operator new's malloc meet its delete's free and calls them mismatched.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  if (void* p = counted(size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = counted(size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* p = counted_aligned(size, static_cast<std::size_t>(alignment))) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  if (void* p = counted_aligned(size, static_cast<std::size_t>(alignment))) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return counted(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t /*size*/) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t /*size*/) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t /*alignment*/) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t /*alignment*/) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(p);
}
// NOLINTEND(misc-new-delete-overloads)

namespace glide::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kFrameTime = 1.0 / 60.0;

/// The source tree's assets, which the benchmarks play.
fs::path source_assets() {
  return fs::path(GLIDE_SOURCE_DIR) / "assets";
}
/// Frames after the finish line that the run goes on for; never reached by a good run.
constexpr std::uint64_t kFrameCap = 20000;

std::string read_text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The file of build index `index` in a folder of `NN-name.json` files.
fs::path numbered_file(const fs::path& folder, int index) {
  const std::string prefix = (index < 10 ? "0" : "") + std::to_string(index) + "-";
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".json") {
      return entry.path();
    }
  }
  return {};
}

double percentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

/// An assets folder with the real prefabs and animations and one scene of our own.
fs::path assets_with_scene(const fs::path& scene) {
  const fs::path root = fs::temp_directory_path() / ("glide_bench_assets_" + scene.stem().string());
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  const fs::path real = source_assets();
  for (const char* folder : {"prefabs", "animation"}) {
    fs::create_directory_symlink(real / folder, root / folder);
  }
  fs::copy_file(scene, root / "scenes" / scene.filename());
  return root;
}

/// Plays one level's good run headless and reports its riding frames.
void play(benchmark::State& state, const fs::path& assets, int scene, const fs::path& script_file) {
  platform::Result<app::InputScript> parsed = app::InputScript::parse(read_text(script_file));
  if (!parsed.ok()) {
    state.SkipWithError(parsed.error().line().c_str());
    return;
  }
  const fs::path data = fs::temp_directory_path() / ("glide_bench_data_" + std::to_string(scene));
  for (auto _ : state) {
    fs::remove_all(data);
    fs::create_directories(data);
    app::InputScript script = parsed.value();
    app::Options options;
    options.headless = true;
    options.engine.data_dir = data.string();
    options.engine.assets = assets;
    options.engine.quiet_log = true;
    app::register_game_types();

    const auto load_start = std::chrono::steady_clock::now();
    platform::Engine engine(options.engine);
    if (platform::Result<void> started = engine.start(scene); !started.ok()) {
      state.SkipWithError(started.error().line().c_str());
      return;
    }
    const double load_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - load_start).count();
    platform::World& world = engine.world();
    const platform::PhysicsSystem* physics = world.system<platform::PhysicsSystem>();

    std::vector<double> frame_us;
    std::vector<double> bullet_us;
    double frames_total = 0.0;
    double bullet_total = 0.0;
    std::uint64_t allocations = 0;
    std::uint64_t allocating_frames = 0;
    std::uint64_t most_allocations = 0;
    // Riding frames: from the frame after the press (the title and the start-up are behind) to
    // the one before the finish line.
    const std::uint64_t first_riding = 30;
    for (std::uint64_t f = 1; f <= kFrameCap && world.log().count(strings::kLogLevelComplete) == 0; ++f) {
      app::feed_frame(engine, script, f);
      const double bullet_before = physics != nullptr ? physics->simulation_seconds() : 0.0;
      const std::uint64_t allocs_before = g_allocations.load(std::memory_order_relaxed);
      const auto start = std::chrono::steady_clock::now();
      const platform::Result<void> ran = engine.frame(kFrameTime);
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      const std::uint64_t allocs = g_allocations.load(std::memory_order_relaxed) - allocs_before;
      const double bullet = (physics != nullptr ? physics->simulation_seconds() : 0.0) - bullet_before;
      if (!ran.ok()) {
        state.SkipWithError(ran.error().line().c_str());
        return;
      }
      if (f < first_riding || world.log().count(strings::kLogLevelComplete) > 0) {
        continue;
      }
      frame_us.push_back(us);
      frames_total += us;
      bullet_total += bullet * 1e6;
      if (bullet > 0.0) {
        bullet_us.push_back(bullet * 1e6);
      }
      allocations += allocs;
      allocating_frames += allocs > 0 ? 1 : 0;
      most_allocations = std::max(most_allocations, allocs);
    }
    const double median = percentile(frame_us, 0.5);
    state.SetIterationTime(median * 1e-6);
    const auto frames = static_cast<double>(frame_us.size());
    state.counters["frames"] = frames;
    state.counters["median_us"] = median;
    state.counters["p99_us"] = percentile(frame_us, 0.99);
    state.counters["bullet_us"] = percentile(bullet_us, 0.5);
    state.counters["frame_over_bullet"] = bullet_total > 0.0 ? frames_total / bullet_total : 0.0;
    state.counters["allocs_per_frame"] = frames > 0.0 ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["alloc_frames"] = static_cast<double>(allocating_frames);
    state.counters["max_allocs"] = static_cast<double>(most_allocations);
    state.counters["load_ms"] = load_ms;
  }
  fs::remove_all(data);
}

void BM_LevelFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  play(state, source_assets(), level, numbered_file(fs::path(GLIDE_SOURCE_DIR) / "tests/levels", level));
}
BENCHMARK(BM_LevelFrame)->DenseRange(1, 10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// Level 1's recipe ten times over, written by the benchmark's build (tools/make_levels.py --long).
void BM_LongLevelFrame(benchmark::State& state) {
  const fs::path dir(GLIDE_LONG_LEVEL_DIR);
  const fs::path scene = dir / "scenes" / "01-sunny-lane-x10.json";
  play(state, assets_with_scene(scene), 1, dir / "01-sunny-lane-x10.input.json");
}
BENCHMARK(BM_LongLevelFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glide::bench
