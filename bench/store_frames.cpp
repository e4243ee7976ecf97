// What the store costs the frames around a level end: a write committed at once, and a write
// that another connection's lock keeps out for a second, retried every frame until it is gone.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/core/world.hpp"
#include "platform/loop/frame_loop.hpp"
#include "platform/store/key_value_store.hpp"

namespace glide::platform {
namespace {

using Clock = std::chrono::steady_clock;

/// A store in a fresh folder on disk, and the frame loop that ticks it.
struct StoreBench {
  StoreBench() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glide-bench-store-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    world.log().set_quiet(true);
    store = std::make_unique<KeyValueStore>(world, dir + "/" + KeyValueStore::kFileName);
    loop.on(FramePhase::Clock, [this](double) { store->tick(); });
    store->set_int("Level", 1);
  }
  StoreBench(const StoreBench&) = delete;
  StoreBench& operator=(const StoreBench&) = delete;
  StoreBench(StoreBench&&) = delete;
  StoreBench& operator=(StoreBench&&) = delete;
  ~StoreBench() {
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  /// Runs one frame, with `work` done in it as a handler would; returns its length in ms.
  template <class Work>
  double frame(Work work) {
    const auto start = Clock::now();
    work();
    (void)loop.run_frame(1.0 / 60.0);  // no scene loads here, so nothing can fail
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  double frame() {
    return frame([] {});
  }

  std::string dir;
  World world;
  FrameLoop loop{world};
  std::unique_ptr<KeyValueStore> store;
};

void BM_StoreWriteCommitted(benchmark::State& state) {
  StoreBench b;
  double longest = 0.0;
  std::int32_t level = 1;
  for (auto _ : state) {
    longest = std::max(longest, b.frame([&] { b.store->set_int("Level", ++level); }));
  }
  state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_StoreWriteCommitted)->Unit(benchmark::kMillisecond)->Iterations(200);

// Each iteration: the lock is taken, a level ends (the write is kept back), 59 frames retry it,
// the lock goes and the next frame commits it.
void BM_StoreLockedLevelEnd(benchmark::State& state) {
  StoreBench b;
  sqlite3* other = nullptr;
  sqlite3_open_v2((b.dir + "/" + KeyValueStore::kFileName).c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
  double longest_locked = 0.0;
  double longest_commit = 0.0;
  double locked_total = 0.0;
  int locked_frames = 0;
  std::int32_t level = 1;
  for (auto _ : state) {
    if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError("the second connection could not take the lock");
      break;
    }
    for (int f = 0; f < 60; ++f) {
      const double ms = f == 0 ? b.frame([&] { b.store->set_int("Level", ++level); }) : b.frame();
      longest_locked = std::max(longest_locked, ms);
      locked_total += ms;
      ++locked_frames;
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    longest_commit = std::max(longest_commit, b.frame());
    if (b.store->pending_count() != 0) {
      state.SkipWithError("the kept write was not committed once the lock was gone");
      break;
    }
  }
  sqlite3_close(other);
  state.counters["longest_locked_frame_ms"] = longest_locked;
  state.counters["mean_locked_frame_ms"] = locked_frames > 0 ? locked_total / locked_frames : 0.0;
  state.counters["longest_commit_frame_ms"] = longest_commit;
}
BENCHMARK(BM_StoreLockedLevelEnd)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace glide::platform
