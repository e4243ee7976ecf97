// What a running web request costs the frames that poll it: the first https fetch of a web system
// (the TLS set-up loads the certificate store) and a large body arriving.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/world.hpp"
#include "platform/web/web_request.hpp"
#include "platform/web/web_system.hpp"
#include "tiny_http_server.hpp"

namespace glide::platform {
namespace {

using Clock = std::chrono::steady_clock;

/// Longest and mean time of one frame's poll over a run of frames, in milliseconds.
struct FrameTimes {
  double longest_ms = 0.0;
  double total_ms = 0.0;
  int frames = 0;

  void add(Clock::duration d) {
    const double ms = std::chrono::duration<double, std::milli>(d).count();
    longest_ms = std::max(longest_ms, ms);
    total_ms += ms;
    ++frames;
  }
  void report(benchmark::State& state) const {
    state.counters["longest_frame_ms"] = longest_ms;
    state.counters["mean_frame_ms"] = frames > 0 ? total_ms / frames : 0.0;
  }
};

/// Polls `web` once per frame (about 250 frames a second) until `done` holds or `seconds` pass.
template <class Done>
void run_frames(WebSystem& web, FrameTimes& times, double seconds, Done done) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end && !done()) {
    const auto start = Clock::now();
    web.poll();
    times.add(Clock::now() - start);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
}

// A local server that accepts and never answers: the client still builds its TLS context and
// sends its greeting, which is the costly part of a first https fetch.
void BM_FirstHttpsFetch(benchmark::State& state) {
  webtest::TinyHttpServer server({{"/state", webtest::hanging()}}, 600000);
  const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/state";
  FrameTimes times;
  for (auto _ : state) {
    World world;
    world.log().set_quiet(true);
    auto& web = world.add_system(std::make_unique<WebSystem>(world));
    const auto start = Clock::now();
    WebRequest request(url);
    request.start(world);
    times.add(Clock::now() - start);
    run_frames(web, times, 0.15, [] { return false; });
  }
  times.report(state);
}
BENCHMARK(BM_FirstHttpsFetch)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LargeBodyFrames(benchmark::State& state) {
  std::string body(std::size_t{4} << 20U, 'x');
  webtest::TinyHttpServer server({{"/big", webtest::answer(200, body)}}, 600000);
  FrameTimes times;
  for (auto _ : state) {
    World world;
    world.log().set_quiet(true);
    auto& web = world.add_system(std::make_unique<WebSystem>(world, WebSystemOptions{std::size_t{8} << 20U}));
    WebRequest request(server.url("/big"));
    request.start(world);
    run_frames(web, times, 10.0, [&] { return request.done(); });
    if (request.text().size() != body.size()) {
      state.SkipWithError("the body did not arrive whole");
      break;
    }
  }
  times.report(state);
}
BENCHMARK(BM_LargeBodyFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace glide::platform
