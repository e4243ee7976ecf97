// The glidelane executable as a user runs it: exit statuses and the trace of a short run.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace glide::app {
namespace {

const std::filesystem::path kTmp = std::filesystem::temp_directory_path() / ("glide_exe_" + std::to_string(::getpid()));

/// Runs glidelane with arguments; returns its exit status and what it wrote to standard error.
std::pair<int, std::string> run(const std::string& args) {
  std::filesystem::create_directories(kTmp);
  const std::string err = (kTmp / "stderr.txt").string();
  // Window runs draw offscreen. The GL driver SDL loads keeps memory at exit that a sanitizer
  // build would report as leaks of ours; only window runs turn that check off.
  const bool window = args.find("--headless") == std::string::npos;
  const std::string env = window ? "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " : "";
  const std::string command = env + std::string(GLIDE_EXECUTABLE) + " " + args + " >/dev/null 2>" + err;
  const int status = std::system(command.c_str());
  std::stringstream text;
  text << std::ifstream(err).rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(ExecutableTest, AHeadlessRunWritesItsTrace) {
  const auto trace = kTmp / "run.jsonl";
  // Level 1 directly: the start-up scene would ask the network whether ads may run.
  auto [status, err] =
      run("--headless --frames 120 --scene 1 --data-dir " + (kTmp / "data").string() + " --trace " + trace.string());
  ASSERT_EQ(status, 0) << err;
  std::ifstream in(trace);
  std::string line;
  int scenes = 0;
  std::uint64_t last_frame = 0;
  while (std::getline(in, line)) {
    const auto e = nlohmann::json::parse(line);
    ASSERT_TRUE(e.contains("frame") && e.contains("event")) << line;
    last_frame = std::max(last_frame, e["frame"].get<std::uint64_t>());
    scenes += e["event"] == "scene" ? 1 : 0;
  }
  EXPECT_EQ(scenes, 1);
  EXPECT_LE(last_frame, 120U);
}

TEST(ExecutableTest, BadOptionsExitTwoAndBadScenesExitOne) {
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  std::filesystem::create_directories(kTmp / "bad/scenes");
  std::ofstream(kTmp / "bad/scenes/00-broken.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
  std::ofstream(kTmp / "script.json") << R"([{"frame": 1}])";
  std::ofstream(kTmp / "misspelt.json") << R"([{"frame": 1, "tpa": "TitleButton"}])";
  std::ofstream(kTmp / "wrapping.json") << R"([{"after": "LC", "frames": 18446744073709551615, "release": true}])";
  std::ofstream(kTmp / "both.json") << R"([{"frame": 3, "after": "LC", "release": true}])";
  const std::string nowhere = (kTmp / "no-such-folder" / "x").string();
  const Case cases[] = {
      {"--bogus", 2, "unknown option '--bogus'"},
      {"--headless --frames 5 --data-dir \"\"", 2, "--data-dir: expected a path, not an empty text"},
      {"--headless --frames 5 --trace \"\"", 2, "--trace: expected a path, not an empty text"},
      {"--headless --frames 5 --trace " + nowhere, 2, "--trace: cannot write " + nowhere},
      {"--headless --input " + (kTmp / "misspelt.json").string(), 2, "step 1: unknown key 'tpa'"},
      {"--headless --input " + (kTmp / "wrapping.json").string(), 2, "step 1: \"frames\" must be a number of frames"},
      {"--headless --input " + (kTmp / "both.json").string(), 2, "step 1: \"frame\" and \"after\" together"},
      // The window runner draws offscreen; a picture it cannot write fails the run.
      {"--scene 1 --frames 3 --screenshot 2:" + nowhere + ".png", 1, "screenshot '" + nowhere + ".png'"},
      {"--headless --frames x", 2, "not a valid number"},
      {"--headless --input " + (kTmp / "script.json").string(), 2, "step 1"},
      {"--headless --frames 5 --assets " + (kTmp / "bad").string(), 1, "00-broken.json: object 'A', field 'type'"},
      {"--headless --frames 5 --scene 42", 1, "no scene with build index 42"},
  };
  for (const Case& c : cases) {
    auto [status, err] = run(c.args + " --data-dir " + (kTmp / "data").string());
    EXPECT_EQ(status, c.status) << c.args << ": " << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.args << ": " << err;
  }
}

// SDL, and the sound, X11 and Wayland libraries behind it, are loaded only when a window is
// made: loading them took more than half of a headless start. The loader's own record of the
// files it maps (dlopen'd ones too) tells.
TEST(ExecutableTest, OnlyAWindowRunLoadsSdl) {
  struct Case {
    std::string args;
    bool loads_sdl;
  };
  const Case cases[] = {{"--headless --frames 2 --scene 1", false}, {"--frames 2 --scene 1", true}};
  for (const Case& c : cases) {
    const std::filesystem::path record = kTmp / "loader";
    std::filesystem::remove_all(record);
    std::filesystem::create_directories(record);
    const std::string env = "LD_DEBUG=files LD_DEBUG_OUTPUT=" + (record / "maps").string() + " ";
    const bool window = c.args.find("--headless") == std::string::npos;
    const std::string command = env + (window ? "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " : "") +
                                std::string(GLIDE_EXECUTABLE) + " --data-dir " + (kTmp / "data").string() + " " +
                                c.args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string maps;
    for (const auto& file : std::filesystem::directory_iterator(record)) {
      std::stringstream text;
      text << std::ifstream(file.path()).rdbuf();
      maps += text.str();
    }
    ASSERT_NE(maps.find("libc.so"), std::string::npos) << "the loader wrote no record for " << c.args;
    EXPECT_EQ(maps.find("libSDL2") != std::string::npos, c.loads_sdl) << c.args;
  }
}

TEST(ExecutableTest, TheWindowRunnerSaysWhenThereIsNoDisplay) {
  struct Case {
    std::string env;  ///< set after DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are cleared
    std::string args;
    int status;
    std::vector<std::string> says;  ///< on standard error; none: the run goes as it does with a display
  };
  const std::string how = "run with --headless to play without a window, or with SDL_VIDEODRIVER=offscreen";
  const Case cases[] = {
      {"", "--scene 1 --frames 3", 1, {"no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)", how}},
      // No X server answers on this display: SDL would fall back to drawing offscreen.
      {"DISPLAY=:7919", "--scene 1 --frames 3", 1, {"no display found (could not open DISPLAY ':7919')", how}},
      {"SDL_VIDEODRIVER=offscreen", "--scene 1 --frames 3", 0, {}},
      {"", "--headless --scene 1 --frames 3", 0, {}},
  };
  std::filesystem::create_directories(kTmp);
  const std::string err = (kTmp / "no-display.txt").string();
  for (const Case& c : cases) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 " +
                                c.env + " " + GLIDE_EXECUTABLE + " " + c.args + " --data-dir " +
                                (kTmp / "data").string() + " >/dev/null 2>" + err;
    const int status = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    const std::string said = text.str();
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.env << " " << c.args << ": " << said;
    for (const std::string& part : c.says) {
      EXPECT_NE(said.find(part), std::string::npos) << c.env << ": " << said;
    }
    if (c.env.empty() && c.status != 0) {
      // Nothing else gets to speak first: the refusal is the one line.
      EXPECT_EQ(said.rfind("glidelane: no display found", 0), 0U) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
  }
}

}  // namespace
}  // namespace glide::app
