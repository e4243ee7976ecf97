// Every input the fuzzers ever broke a reader with, and the seeds they start from, replayed
// through the same readers in every build.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "fuzz_inputs.hpp"

namespace glide::fuzz {
namespace {

void replay(const std::string& folder, const std::function<void(std::string_view)>& reader) {
  int inputs = 0;
  for (const char* kind : {"regressions", "seeds"}) {
    const std::filesystem::path dir = std::filesystem::path(GLIDE_FUZZ_DIR) / kind / folder;
    if (!std::filesystem::exists(dir)) {
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      SCOPED_TRACE(entry.path().string());
      reader(text.str());  // a reader that breaks its promise aborts, naming the input above
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << folder;
}

TEST(FuzzReplayTest, Scenes) {
  replay("scene", scene_input);
}
TEST(FuzzReplayTest, AnimationAssets) {
  replay("animation", animation_input);
}
TEST(FuzzReplayTest, InputScripts) {
  replay("input_script", input_script_input);
}
TEST(FuzzReplayTest, Options) {
  replay("options", options_input);
}

}  // namespace
}  // namespace glide::fuzz
