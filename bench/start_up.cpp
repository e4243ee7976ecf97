// How soon the game has its first frame, from the moment its process is started: the
// executable is started as a player starts it (the start-up scene, which loads the stored
// level at the end of its first frame), headless and offscreen. Its trace goes to a pipe read
// here, so each line is seen as it is written: the first line of frame 2 comes just after frame
// 1 was run (and, in a window, drawn and shown), the first of frame 3 just after the level's
// first frame. Reports the first (as the time), the second and the time to exit, medians of
// repeated starts.
//
// The goals: headless under 15 ms, offscreen under 150 ms.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct StartTimes {
  double first_frame_ms = -1.0;  ///< when the first trace line of frame 2 arrived
  double level_frame_ms = -1.0;  ///< when the first trace line of frame 3 arrived
  double exit_ms = -1.0;
  int status = -1;
};

// The frame number of a trace line, -1 when it has none.
long frame_of(const std::string& line) {
  const std::size_t at = line.find("\"frame\":");
  return at == std::string::npos ? -1 : std::strtol(line.c_str() + at + 8, nullptr, 10);
}

StartTimes start_once(const std::vector<std::string>& args, const std::filesystem::path& work, bool offscreen) {
  StartTimes out;
  const std::filesystem::path fifo = work / "trace.fifo";
  const std::filesystem::path data = work / "data";
  std::filesystem::remove_all(data);
  std::filesystem::remove(fifo);
  if (mkfifo(fifo.c_str(), 0600) != 0) {
    return out;
  }
  // Held open for writing too, so the game's own opens never wait and no read sees an end of
  // file between them.
  const int pipe_fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  if (pipe_fd < 0) {
    return out;
  }
  std::vector<std::string> all = {GLIDE_GAME};
  all.insert(all.end(), args.begin(), args.end());
  for (const char* extra : {"--frames", "3", "--trace", fifo.c_str(), "--data-dir", data.c_str()}) {
    all.emplace_back(extra);
  }
  std::vector<char*> argv;
  for (std::string& a : all) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  if (offscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    close(pipe_fd);
    return out;
  }
  const auto since_start = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  std::string pending;
  char buffer[4096];
  for (;;) {
    pollfd p{pipe_fd, POLLIN, 0};
    poll(&p, 1, 1);
    for (ssize_t n = 0; (n = read(pipe_fd, buffer, sizeof buffer)) > 0;) {
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    for (std::size_t eol = 0; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1)) {
      const long frame = frame_of(pending.substr(0, eol));
      if (out.first_frame_ms < 0.0 && frame >= 2) {
        out.first_frame_ms = since_start();
      }
      if (out.level_frame_ms < 0.0 && frame >= 3) {
        out.level_frame_ms = since_start();
      }
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      out.exit_ms = since_start();
      out.status = status;
      break;
    }
  }
  close(pipe_fd);
  return out;
}

void run(benchmark::State& state, const std::vector<std::string>& args, bool offscreen) {
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("glide-start-up-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  start_once(args, work, offscreen);  // the first start also warms the file cache and shader cache
  double level_ms = 0.0;
  double exit_ms = 0.0;
  for (auto _ : state) {
    const StartTimes t = start_once(args, work, offscreen);
    if (t.status != 0 || t.first_frame_ms < 0.0 || t.level_frame_ms < 0.0) {
      state.SkipWithError("the game failed, or wrote no trace line after its first frames");
      break;
    }
    state.SetIterationTime(t.first_frame_ms / 1000.0);
    level_ms = t.level_frame_ms;
    exit_ms = t.exit_ms;
  }
  state.counters["level_frame_ms"] = level_ms;
  state.counters["exit_ms"] = exit_ms;
  std::filesystem::remove_all(work);
}

void BM_HeadlessFirstFrame(benchmark::State& state) {
  run(state, {"--headless"}, false);
}
void BM_OffscreenFirstFrame(benchmark::State& state) {
  run(state, {}, true);
}

double fastest(const std::vector<double>& v) {
  return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// Starts vary with what else the machine does: the median of several is the figure, and the
// fastest shows what is left when nothing else runs.
#define START_UP_CASE(name)               \
  BENCHMARK(name)                         \
      ->UseManualTime()                   \
      ->Unit(benchmark::kMillisecond)     \
      ->Iterations(1)                     \
      ->Repetitions(15)                   \
      ->ComputeStatistics("min", fastest) \
      ->ReportAggregatesOnly(true)
START_UP_CASE(BM_HeadlessFirstFrame);
START_UP_CASE(BM_OffscreenFirstFrame);

}  // namespace
