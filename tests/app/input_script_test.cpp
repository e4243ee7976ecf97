/*
 * Covers both halves of InputScript: parse, which turns JSON steps into a script or refuses with
 * one line, and apply, which plays the due steps into an InputState. The tests act as the frame
 * loop: they call apply with rising frame numbers and the log so far, read the pointer, then close
 * the frame with end_frame. A step is due at a fixed frame or a number of frames after a log line.
 */
#include "app/input_script.hpp"

#include <gtest/gtest.h>

namespace glide::app {
namespace {

using platform::InputState;
using platform::LogLine;

TEST(InputScriptTest, MalformedScriptsNameTheStep) {
  struct Case {
    const char* text;
    const char* want;
  };
  // Some cases turn on exact numbers. Adding 18446744073709551615, the largest 64-bit value, to
  // frame 4 would wrap to 3. The number 1e400 does not fit a double, and column 12 is where it
  // begins in its text. In the raw strings \n is a JSON escape, so the key "two\nlines" really
  // holds a line break by the time it is reported, and the message shows a question mark in its
  // place.
  const Case cases[] = {
      {"{", "not JSON"},
      {R"({"frame": 1})", "expected a list"},
      {R"([{"frame": 1, "press": [0.5, 0.5]}, {"press": [0, 0]}])", "step 2: needs \"frame\" or \"after\""},
      {R"([{"frame": -1, "release": true}])", "step 1"},
      {R"([{"frame": 1}])", "step 1: needs exactly one of"},
      {R"([{"frame": 1, "press": [1, 2], "release": true}])", "step 1: needs exactly one of"},
      {R"([{"frame": 1, "drag": [1]}])", "step 1: \"drag\""},
      {R"([{"frame": 1, "touch": {"phase": "wiggle", "pos": [0, 0]}}])", "step 1: \"touch\""},
      {R"([{"after": 3, "frames": 2, "tap": "X"}])", "step 1"},
      {R"([{"frame": 1, "tap": 5}])", "step 1: \"tap\""},
      // A misspelt or extra key is refused, not ignored.
      {R"([{"frame": 1, "release": true}, {"frame": 2, "presss": [0, 0]}])", "step 2: unknown key 'presss'"},
      {R"([{"frame": 1, "touch": {"phase": "moved", "pos": [0, 0], "speed": 3}}])",
       "step 1: unknown key 'touch.speed'"},
      {R"([{"frame": 1, "release": true, "two\nlines": 1}])", "step 1: unknown key 'two?lines'"},
      {R"([{"frame": 4, "after": "LC", "tap": "X"}])",
       "step 1: \"frame\" and \"after\" together; a step runs at one or the other"},
      {R"([{"frame": 4, "frames": 2, "tap": "X"}])", "step 1: \"frames\" counts from an \"after\" line"},
      // Numbers past a sane range would wrap when added to the frame they count from.
      {R"([{"after": "LC", "frames": 18446744073709551615, "tap": "X"}])",
       "step 1: \"frames\" must be a number of frames from 0 to 100000000"},
      {R"([{"frame": 100000001, "release": true}])", "step 1: \"frame\" must be a frame number from 0 to 100000000"},
      {R"([{"frame": 1e400, "release": true}])", "not JSON: bad value at line 1, column 12"},
      {R"([{"frame": 1, "press": [0.5, 1e30]}])",
       "step 1: \"press\" takes [x, y] in viewport units, each from -10 to 10"},
      {R"([{"frame": 1, "touch": {"phase": "moved", "pos": [0, 0], "delta": [1e9, 0]}}])", "step 1: \"touch\""},
  };
  for (const Case& c : cases) {
    const auto parsed = InputScript::parse(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    const std::string error = parsed.error().line();
    EXPECT_NE(error.find(c.want), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(InputScriptTest, StepsRunAtTheirFrameOrFramesAfterALogLine) {
  auto script = InputScript::parse(R"([{"frame": 2, "press": [0.5, 0.25]}, {"frame": 3, "drag": [1.0, 0.25]},
      {"after": "LC", "frames": 2, "release": true}])");
  ASSERT_TRUE(script.ok()) << script.error().line();
  InputState input;
  // Viewport units are scaled by the screen size: the press at [0.5, 0.25] becomes (500, 500) and
  // the drag to [1.0, 0.25] becomes (1000, 500). Unequal sides make swapped axes show up.
  input.set_screen_size({1000, 2000});
  std::vector<LogLine> log;
  auto frame = [&](std::uint64_t f) {
    script->apply(f, log, input, nullptr);
    // The pointer is read before end_frame, while the state still belongs to the frame just
    // applied.
    const bool pressed = input.pointer_pressed();
    const bool released = input.pointer_released();
    const glm::vec2 at = input.pointer_position();
    input.end_frame();
    return std::tuple{pressed, released, at};
  };
  frame(1);
  auto [pressed, released, at] = frame(2);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(at, glm::vec2(500, 500));
  std::tie(pressed, released, at) = frame(3);
  EXPECT_EQ(at, glm::vec2(1000, 500));
  frame(4);
  // The script first sees this line in the call for frame 5 but counts it as written in frame 4,
  // so the release is due at 4 + 2 = 6, not 7.
  log.push_back({platform::LogLevel::Info, "LC"});  // written during frame 4
  std::tie(pressed, released, at) = frame(5);
  EXPECT_FALSE(released);
  std::tie(pressed, released, at) = frame(6);
  EXPECT_TRUE(released) << "two frames after the line's frame";
  EXPECT_TRUE(script->done());
}

TEST(InputScriptTest, ALineBeforeThePreviousStepDoesNotCount) {
  auto script =
      InputScript::parse(R"([{"frame": 3, "press": [0, 0]}, {"after": "111", "frames": 0, "release": true}])");
  ASSERT_TRUE(script.ok()) << script.error().line();
  InputState input;
  std::vector<LogLine> log{{platform::LogLevel::Info, "111"}};
  for (std::uint64_t f = 1; f <= 10; ++f) {
    script->apply(f, log, input, nullptr);
    input.end_frame();
  }
  // The press ran at frame 3, yet the line already in the log does not release it in the frames up
  // to 10.
  EXPECT_FALSE(script->done());
  // The same text written after the press does count, and with "frames" 0 the release comes in the
  // very next call.
  log.push_back({platform::LogLevel::Info, "111"});
  script->apply(11, log, input, nullptr);
  EXPECT_TRUE(input.pointer_released());
}

TEST(InputScriptTest, ATapPressesAndReleasesAtTheTargetsCentre) {
  auto script = InputScript::parse(R"([{"frame": 1, "tap": "TitleButton"}])");
  ASSERT_TRUE(script.ok()) << script.error().line();
  InputState input;
  const InputScript::Locator locate = [](const std::string& name) -> std::optional<glm::vec2> {
    return name == "TitleButton" ? std::optional<glm::vec2>(glm::vec2(10, 20)) : std::nullopt;
  };
  // One tap step takes two frames, a press in the first and a release in the next. The locator's
  // point reaches the pointer unscaled, unlike the viewport units of a press.
  script->apply(1, {}, input, locate);
  EXPECT_TRUE(input.pointer_pressed());
  EXPECT_EQ(input.pointer_position(), glm::vec2(10, 20));
  input.end_frame();
  script->apply(2, {}, input, locate);
  EXPECT_TRUE(input.pointer_released());
}

}  // namespace
}  // namespace glide::app
