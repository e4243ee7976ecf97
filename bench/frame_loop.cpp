// The frame loop's cost per object, and the load of a scene file.

#include "platform/loop/frame_loop.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/scene_loader.hpp"

namespace glide::platform {
namespace {

/// Every hook overridden, every one empty: what the loop itself costs per object.
class EmptyHooks final : public Component {
 public:
  // Must match the "type" strings in the JSON that BM_SceneLoad500 writes.
  static constexpr const char* kTypeName = "BenchEmptyHooks";
  static void describe(TypeBuilder<EmptyHooks>& t) { t.field("value", &EmptyHooks::value, {-1e6, 1e6}); }
  // The barrier makes the compiler assume memory has changed, so the hook keeps a body.
  void update() override { benchmark::ClobberMemory(); }
  void fixed_update() override {}
  void late_update() override {}
  float value = 0.0F;
};

/// No hook overridden: should cost nothing per frame.
class NoHooks final : public Component {
 public:
  static constexpr const char* kTypeName = "BenchNoHooks";
};

// Fills a world with n objects holding one T apiece, runs a zero-length frame so that start-up
// stays out of the timing, then times frames of one fixed step.
template <class T>
void frame_loop(benchmark::State& state) {
  World world;
  world.log().set_quiet(true);
  FrameLoop loop(world);
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    world.create_object("o" + std::to_string(i)).add_component<T>();
  }
  (void)loop.run_frame(0.0);  // start-up
  for (auto _ : state) {
    // One physics step per frame, as at 50 Hz.
    (void)loop.run_frame(Time::kFixedStep);  // no scene loads here, so nothing can fail
  }
  // An inverted rate, elapsed time over objects visited, held in seconds: with n = 1000, 2000
  // frames in 0.05 s give 0.05 / 2,000,000 = 25 ns.
  state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameLoopEmptyHooks(benchmark::State& state) {
  frame_loop<EmptyHooks>(state);
}
void BM_FrameLoopNoHooks(benchmark::State& state) {
  frame_loop<NoHooks>(state);
}
BENCHMARK(BM_FrameLoopEmptyHooks)->Arg(1000);
BENCHMARK(BM_FrameLoopNoHooks)->Arg(1000);

// Writes 100 parents with 4 children apiece, 100 + 400 = 500 objects, to a temporary folder and
// times loading them.
void BM_SceneLoad500(benchmark::State& state) {
  // The scene names the component by string alone, so the type is registered before the first
  // load.
  TypeRegistry::global().add<EmptyHooks>();
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < 100; ++i) {
    nlohmann::json children = nlohmann::json::array();
    for (int j = 0; j < 4; ++j) {
      // nlohmann reads a list of string-first pairs as an object; the extra braces around the
      // component make an array of one.
      children.push_back({{"name", "c" + std::to_string(i) + "_" + std::to_string(j)},
                          {"position", {j, 0, i}},
                          {"components", {{{"type", "BenchEmptyHooks"}, {"value", j}}}}});
    }
    objects.push_back({{"name", "o" + std::to_string(i)},
                       {"tag", "BASE"},
                       {"rotation", {0, i, 0}},
                       {"components", {{{"type", "BenchEmptyHooks"}, {"value", i}}}},
                       {"children", children}});
  }
  const auto dir = std::filesystem::temp_directory_path() / "glide_bench_scene";
  std::filesystem::create_directories(dir);
  const auto file = dir / "01-bench.json";
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the loader opens the file.
  std::ofstream(file) << nlohmann::json{{"objects", objects}}.dump(1);
  const SceneLoader loader(dir);
  for (auto _ : state) {
    // A fresh world per iteration keeps objects from piling up; its construction and destruction
    // count in the measured time.
    World world;
    world.log().set_quiet(true);
    auto loaded = loader.load(world, file);
    benchmark::DoNotOptimize(loaded);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SceneLoad500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glide::platform
