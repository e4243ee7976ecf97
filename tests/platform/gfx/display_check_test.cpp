/*
 * Runs check_display over a table of display settings, with a callback in place of SDL's driver
 * probe, and checks both whether the probe was asked and what the refusal says. The probe is
 * expected when no driver is named and at least one display is. A second test feeds control
 * characters through the same path, and a last one checks the folder that executable_folder
 * returns.
 */
#include "platform/gfx/display_check.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/base_path.hpp"

namespace glide::platform {
namespace {

TEST(DisplayCheckTest, AWindowNobodyCouldSeeIsRefused) {
  struct Case {
    const char* what;
    DisplayEnvironment environment;
    const char* probed;   ///< the driver SDL would fall back to; "-" when it must not be asked
    const char* refusal;  ///< what the refusal says; empty when the window may open
  };
  const Case cases[] = {
      {"nothing set", {"", "", ""}, "-", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"offscreen asked for", {"offscreen", "", ""}, "-", ""},
      {"a driver asked for is SDL's to refuse", {"x11", "", ""}, "-", ""},
      {"an X display that answers", {"", ":0", ""}, "x11", ""},
      {"a Wayland display that answers", {"", "", "wayland-0"}, "wayland", ""},
      {"an X display that does not answer", {"", ":77", ""}, "offscreen", "could not open DISPLAY ':77'"},
      {"a Wayland display that does not answer", {"", "", "w-9"}, "dummy", "could not open WAYLAND_DISPLAY 'w-9'"},
      {"neither answers",
       {"", ":77", "w-9"},
       "offscreen",
       "could open neither DISPLAY ':77' nor WAYLAND_DISPLAY 'w-9'"},
      // Where video does not start at all, opening the window reports SDL's own reason.
      {"no video at all", {"", ":0", ""}, "", ""},
  };
  for (const Case& c : cases) {
    bool asked = false;
    const Result<void> checked = check_display(c.environment, [&] {
      asked = true;
      return std::string(c.probed);
    });
    // The "no video at all" row has an empty probe result, which still differs from "-": the probe
    // must be asked there, and the window may open.
    EXPECT_EQ(asked, std::string(c.probed) != "-") << c.what;
    if (std::string(c.refusal).empty()) {
      // The streamed text is evaluated when the check fails, so error() is not called on a result
      // that is ok, which would abort a debug build.
      EXPECT_TRUE(checked.ok()) << c.what << ": " << checked.error().line();
    } else {
      ASSERT_FALSE(checked.ok()) << c.what;
      EXPECT_NE(checked.error().message.find("no display found"), std::string::npos) << c.what;
      EXPECT_NE(checked.error().message.find(c.refusal), std::string::npos)
          << c.what << ": " << checked.error().message;
      EXPECT_EQ(checked.error().message.find('\n'), std::string::npos) << c.what;
    }
  }
}

TEST(DisplayCheckTest, ControlCharactersInADisplayNameStayOnOneLine) {
  const Result<void> checked = check_display({"", ":7\n\x1b[2J", ""}, [] { return std::string("offscreen"); });
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.error().line().find_first_of("\n\x1b"), std::string::npos) << checked.error().line();
}

TEST(BasePathTest, TheExecutableFolderHoldsThisTestBinary) {
  const Result<std::filesystem::path> folder = executable_folder();
  ASSERT_TRUE(folder.ok()) << folder.error().line();
  EXPECT_TRUE(folder.value().is_absolute());
  // filename() of a path ending in a separator is empty, so this one comparison covers both the
  // folder's name and its ending.
  EXPECT_EQ(folder.value().filename(), "tests") << "no separator left at the end: " << folder.value();
  EXPECT_TRUE(std::filesystem::exists(folder.value() / "test_gfx"));
}

}  // namespace
}  // namespace glide::platform
