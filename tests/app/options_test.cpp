#include "app/options.hpp"

#include <gtest/gtest.h>

namespace glide::app {
namespace {

std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
  return parse_options(args, error);
}

TEST(OptionsTest, ReadsEveryOption) {
  std::string error;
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
  EXPECT_TRUE(o->frame_time_given);
  EXPECT_EQ(o->screenshots.size(), 1U);
  EXPECT_EQ(o->screenshots[0].frame, 30U);
  EXPECT_EQ(o->screenshots[0].file, "shot.png");
  EXPECT_EQ(o->width, 1080);
  EXPECT_EQ(o->height, 1920);
  EXPECT_EQ(o->ad_result, "skipped");
  EXPECT_EQ(o->social_hide_frame, 10U);
  EXPECT_EQ(o->seed, 7U);
}

TEST(OptionsTest, ABadOptionOrValueIsOneLine) {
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
    std::string error;
    EXPECT_FALSE(parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
    EXPECT_EQ(error.find('\n'), std::string::npos) << args[0];
  }
}

TEST(OptionsTest, HelpListsTheOptions) {
  std::string error;
  auto o = parse({"--help"}, error);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->help);
  for (const char* name : {"--headless", "--frames", "--scene", "--input", "--trace", "--data-dir", "--assets",
                           "--seed", "--screenshot", "--ad-result", "--social-hide"}) {
    EXPECT_NE(usage().find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace glide::app
