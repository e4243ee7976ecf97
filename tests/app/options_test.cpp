/*
 * Checks parse_options, which turns command-line arguments into Options or refuses them with one
 * line of text, and usage, the help text. The parse helper splits the result into an optional and
 * an error string, so each test looks at one or the other. Together the cases fix the rules:
 * arguments are read in order, the first bad one is reported, and a repeated option keeps its last
 * value, except --screenshot, which collects them.
 */
#include "app/options.hpp"

#include <gtest/gtest.h>

namespace glide::app {
namespace {

/// Parses `args`; on a refusal `error` holds its line, as the game prints it.
std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
  platform::Result<Options> parsed = parse_options(args);
  if (!parsed.ok()) {
    // The error text is written only on a refusal; after a success it keeps whatever it held
    // before.
    error = parsed.error().line();
    return std::nullopt;
  }
  // The returned expression is a call and not the name of a local, so the language does not move
  // it without being told to.
  return std::move(parsed.value());
}

TEST(OptionsTest, ReadsEveryOption) {
  std::string error;
  // Options without a value, such as --headless, --mouse-touch and --ad-no-fill, stand between
  // options that take one, so a parser that consumed one argument too many or too few would get
  // out of step and fail.
  auto o = parse({"--headless",
                  "--frames",
                  "120",
                  "--scene",
                  "3",
                  "--frame-time",
                  "0.02",
                  "--input",
                  "in.json",
                  "--trace",
                  "t.jsonl",
                  "--data-dir",
                  "d",
                  "--assets",
                  "a",
                  "--seed",
                  "7",
                  "--screenshot",
                  "30:shot.png",
                  "--size",
                  "1080x1920",
                  "--mouse-touch",
                  "--ad-fill-delay",
                  "0",
                  "--ad-duration",
                  "2.5",
                  "--ad-result",
                  "skipped",
                  "--ad-no-fill",
                  "--ad-error",
                  "boom",
                  "--social-fail",
                  "--social-hide",
                  "10",
                  "--social-show",
                  "20"},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120U);
  EXPECT_EQ(o->scene, 3);
  EXPECT_DOUBLE_EQ(o->frame_time, 0.02);
  // Kept apart from the value itself, so that a frame time given on the command line can be told
  // from the default.
  EXPECT_TRUE(o->frame_time_given);
  EXPECT_EQ(o->screenshots.size(), 1U);
  // The text 30:shot.png is split at the colon into the frame and the file.
  EXPECT_EQ(o->screenshots[0].frame, 30U);
  EXPECT_EQ(o->screenshots[0].file, "shot.png");
  EXPECT_EQ(o->engine.screen, glm::ivec2(1080, 1920));
  EXPECT_EQ(o->engine.sdk.ads.forced_result, platform::AdResult::Skipped);
  EXPECT_EQ(o->engine.sdk.social.hide_frame, 10U);
  EXPECT_EQ(o->engine.seed, 7U);
}

TEST(OptionsTest, ABadOptionOrValueIsOneLine) {
  // Only the form of the refusal matters here: some text, on a single line. Two cases carry a line
  // break in the argument itself, which must not reach the message. The exact wording is checked
  // in ErrorLinesNameTheOptionAndWhatIsWrong.
  const std::vector<std::vector<std::string>> cases = {{"--bogus"},
                                                       {"--frames"},
                                                       {"--frames", "ten"},
                                                       {"--frames", "-3"},
                                                       {"--scene", "100"},
                                                       {"--frame-time", "0"},
                                                       {"--screenshot", "30"},
                                                       {"--screenshot", "x:f.png"},
                                                       {"--size", "10x10"},
                                                       {"--ad-result", "won"},
                                                       {"--ad-duration", "0"},
                                                       {"--seed", "1.5"},
                                                       {"--frame-time", "nan"},
                                                       {"--frames", "12\n0"},
                                                       {"--bogus\n--more"},
                                                       {"--data-dir", ""},
                                                       {"--trace", ""}};
  for (const auto& args : cases) {
    // Declared inside the loop, so that a message left by one case cannot pass for the next one's.
    std::string error;
    EXPECT_FALSE(parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
    EXPECT_EQ(error.find('\n'), std::string::npos) << args[0];
  }
}

TEST(OptionsTest, ErrorLinesNameTheOptionAndWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  // The value 18446744073709551616 is one more than 64 bits can hold and must be refused, not
  // wrapped to 0. An option takes the next argument as its value whatever it looks like, so
  // --frames followed by --headless is a bad number and not a missing value. Frame numbers refuse
  // any minus sign, even in -0, while -1 for --scene or --ad-fill-delay is read as a number and
  // fails the range check instead.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus' (see --help)"},
      {{"--scene", "3", "stray"}, "unknown option 'stray' (see --help)"},
      {{"--bogus\n--more"}, "unknown option '--bogus?--more' (see --help)"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames: 'ten' is not a valid number"},
      {{"--frames", "-3"}, "--frames: '-3' is not a valid number"},
      {{"--frames", "0x10"}, "--frames: '0x10' is not a valid number"},
      {{"--frames", "18446744073709551616"}, "--frames: '18446744073709551616' is not a valid number"},
      {{"--frames", "--headless"}, "--frames: '--headless' is not a valid number"},
      {{"--seed", "1.5"}, "--seed: '1.5' is not a valid number"},
      {{"--scene", "100"}, "--scene: build indices run from 0 to 99"},
      {{"--scene", "-1"}, "--scene: build indices run from 0 to 99"},
      {{"--frame-time", "0"}, "--frame-time: expected seconds in (0, 1]"},
      {{"--frame-time", "nan"}, "--frame-time: 'nan' is not a valid number"},
      {{"--screenshot", "30"}, "--screenshot: expected FRAME:FILE"},
      {{"--screenshot", "30:"}, "--screenshot: expected FRAME:FILE"},
      {{"--size", "10x10"}, "--size: expected WxH between 64 and 8192"},
      {{"--ad-fill-delay", "-1"}, "--ad-fill-delay: expected seconds, 0 or more"},
      {{"--ad-duration", "0"}, "--ad-duration: expected seconds, more than 0"},
      {{"--ad-result", "won"}, "--ad-result: expected finished, skipped or failed"},
      {{"--social-show", "x"}, "--social-show: 'x' is not a valid number"},
      {{"--data-dir", ""}, "--data-dir: expected a path, not an empty text"},
      {{"--input", ""}, "--input: expected a path, not an empty text"},
      {{"--assets", ""}, "--assets: expected a path, not an empty text"},
      // --help does not hide a bad option given with it.
      {{"--help", "--bogus"}, "unknown option '--bogus' (see --help)"},
      // Each option is its own argument, its value the next one: no other spelling is an option.
      {{"--frames=5"}, "unknown option '--frames=5' (see --help)"},
      {{"--headless=false"}, "unknown option '--headless=false' (see --help)"},
      {{"-hh"}, "unknown option '-hh' (see --help)"},
      {{"--"}, "unknown option '--' (see --help)"},
      {{""}, "unknown option '' (see --help)"},
      // Refused in the order given: a bad value before an unknown option is the one reported.
      {{"--frames", "ten", "--bogus"}, "--frames: 'ten' is not a valid number"},
      {{"--bogus", "--frames", "ten"}, "unknown option '--bogus' (see --help)"},
      {{"--social-hide", "-0", "--frames", "nan"}, "--social-hide: '-0' is not a valid number"},
      {{"--social-show", "{}", "--ad-error"}, "--social-show: '{}' is not a valid number"},
      {{"--ad-result", ":a", "--screenshot", "100x200"}, "--ad-result: expected finished, skipped or failed"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(c.args, error)) << c.args[0];
    // The whole line is compared, so a change of wording in the parser has to be made in this
    // table too. The '{}' case also shows that an argument is printed as typed and not taken for a
    // format string.
    EXPECT_EQ(error, c.line) << c.args[0];
  }
}

TEST(OptionsTest, NumbersReadAsWrittenInDecimal) {
  std::string error;
  // A leading zero is not octal, and a seconds value is the double its text names.
  auto o = parse({"--frames", "010", "--seed", "18446744073709551615", "--frame-time", "0.1", "--ad-fill-delay", "0.3"},
                 error);
  ASSERT_TRUE(o) << error;
  // Read as octal, 010 would give 8.
  EXPECT_EQ(o->frames, 10U);
  // This is the largest unsigned 64-bit value. Reading it by way of a double would round it up to
  // 18446744073709551616, which no longer fits, so the seed has to be parsed as an integer.
  EXPECT_EQ(o->engine.seed, 18446744073709551615U);
  EXPECT_EQ(o->frame_time, 0.1);
  // Compared exactly, not with EXPECT_DOUBLE_EQ, which allows a few units in the last place. A
  // parser that worked out 3 * 0.1 would get 0.30000000000000004 and fail here.
  EXPECT_EQ(o->engine.sdk.ads.fill_delay, 0.3);
}

TEST(OptionsTest, TheLastValueCountsAndEveryValueIsChecked) {
  std::string error;
  auto o = parse({"--frames", "5", "--frames", "7", "--screenshot", "1:a.png", "--screenshot", "2:b.png", "--size",
                  "100x200", "--size", "300x400", "--ad-result", "failed", "--ad-result", "finished"},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->frames, 7U);
  // An assertion and not an expectation, because the next line reads the second element.
  ASSERT_EQ(o->screenshots.size(), 2U) << "--screenshot repeats";
  EXPECT_EQ(o->screenshots[1].file, "b.png");
  EXPECT_EQ(o->engine.screen, glm::ivec2(300, 400));
  EXPECT_EQ(o->engine.sdk.ads.forced_result, platform::AdResult::Finished);
  // A good value later on does not rescue a bad one: in --frames ten --frames 7 the 7 would win,
  // but ten is still checked and refused.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--frames", "ten", "--frames", "7"},
                                               std::vector<std::string>{"--data-dir", "", "--data-dir", "d"}}) {
    EXPECT_FALSE(parse(args, error)) << args[0] << " " << args[1];
  }
}

TEST(OptionsTest, DefaultsFillTheEngineSetUp) {
  std::string error;
  auto window = parse({}, error);
  auto headless = parse({"--headless"}, error);
  // Both must hold a value before the checks below look into them.
  ASSERT_TRUE(window && headless) << error;
  EXPECT_FALSE(window->frame_time_given);
  EXPECT_TRUE(window->engine.assets.empty()) << "without --assets the executable looks for its own assets";
  // Empty means that no result was forced; it is filled when --ad-result is given, as the tests
  // above show.
  EXPECT_FALSE(window->engine.sdk.ads.forced_result);
  // Neither call sets this by an option of its own: --headless alone makes the difference.
  EXPECT_TRUE(window->engine.sdk.open_urls) << "the window runner hands addresses to the desktop";
  EXPECT_FALSE(headless->engine.sdk.open_urls) << "a headless run only traces them";
}

TEST(OptionsTest, HelpListsTheOptions) {
  std::string error;
  auto o = parse({"--help"}, error);
  ASSERT_TRUE(o);
  // Asking for help is a successful parse that sets a flag, not a refusal, so the error text plays
  // no part.
  EXPECT_TRUE(o->help);
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // text begins with the usage line.
  EXPECT_EQ(usage().rfind("Usage: glidelane [options]\n", 0), 0U);
  // The list covers part of the options; a new one is checked for only once its name is added
  // here.
  for (const char* name : {"--headless", "--frames", "--scene", "--input", "--trace", "--data-dir", "--assets",
                           "--seed", "--screenshot", "--ad-result", "--social-hide"}) {
    EXPECT_NE(usage().find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace glide::app
