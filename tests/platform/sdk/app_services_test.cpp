/*
 * Checks the services that sit beside the ads: analytics start, the store review card, opening web
 * addresses, and adding and ticking the whole set together. Results are read from the world's
 * trace, gathered by watch(), and from its log. Tests that launch a real program first build a
 * helper that changes PATH for the whole process, either to put a scripted xdg-open first or to
 * leave none to be found; the helper's destructor puts PATH back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "platform/sdk/analytics_sdk.hpp"
#include "platform/sdk/sdk_services.hpp"
#include "platform/sdk/store_review.hpp"
#include "platform/sdk/url_opener.hpp"

namespace glide::platform {
namespace {

namespace fs = std::filesystem;

/// Collects the trace lines of one event, without their frame.
std::vector<nlohmann::json>& watch(World& world, const std::string& event, std::vector<nlohmann::json>& out) {
  // The list is captured by reference and has to stay alive while lines are traced; the event name
  // is copied, so a temporary string will do.
  world.trace().set_listener([&out, event](const nlohmann::json& line) {
    if (line["event"] == event) {
      nlohmann::json copy = line;
      copy.erase("frame");
      // All collected lines share this event, so tests compare just the remaining fields.
      copy.erase("event");
      out.push_back(copy);
    }
  });
  return out;
}

TEST(AnalyticsSdk, EveryInitialiseRequestIsTraced) {
  World world;
  std::vector<nlohmann::json> lines;
  watch(world, "analytics", lines);
  AnalyticsSdk sdk(world);
  EXPECT_FALSE(sdk.initialized());
  sdk.initialize();
  sdk.initialize();
  EXPECT_TRUE(sdk.initialized());
  // Two copies of one object: the second request is traced as well, though the SDK had already
  // started.
  EXPECT_EQ(lines, (std::vector<nlohmann::json>(2, {{"call", "initialize"}})));
}

TEST(StoreReview, ARequestShowsACardUntilDismissed) {
  World world;
  std::vector<nlohmann::json> lines;
  watch(world, "review", lines);
  StoreReview review(world);
  EXPECT_FALSE(review.card_visible());
  review.request();
  EXPECT_TRUE(review.card_visible());
  review.dismiss();
  EXPECT_FALSE(review.card_visible());
  review.request();
  // Dismissing the card does not reset the count.
  EXPECT_EQ(review.request_count(), 2);
  // Two requests and one dismissal give two lines, so dismissing is not traced.
  EXPECT_EQ(lines, (std::vector<nlohmann::json>(2, {{"call", "request"}})));
}

TEST(UrlOpener, OnlyHttpAndHttpsAddressesAreOpened) {
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/P?q=1", true},
      {"hTtP://example.com", true},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"httpx://example.com", false},
      {"https", false},
      {" https://example.com", false},
      {"", false},
      // No host: a desktop opener may read what follows the scheme as a local path.
      {"http:", false},
      {"http:/etc/passwd", false},
      {"https:etc/passwd", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {"http://?q=1", false},
      {"http://#top", false},
      {"http://user@/x", false},
      {"http://:8080/x", false},
      {"http://[]/x", false},
      {"http://[::1/x", false},
      {"http:\\\\example.com", false},
      {"http://[::1]:8080/x", true},
      {"http://user:pw@example.com:8080/p", true},
      {"https://example.com?q", true},
      {"https://example.com#f", true},
  };
  World world;
  world.log().set_quiet(true);
  std::vector<nlohmann::json> lines;
  watch(world, "open_url", lines);
  UrlOpener opener(world);
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.url + "'");
    lines.clear();
    // The log keeps growing from case to case, so each one is measured against its own starting
    // size.
    const std::size_t warnings_before = world.log().lines().size();
    // This opener is built without real opening, so true means the address was accepted and
    // traced, not that a program ran.
    EXPECT_EQ(opener.open(c.url), c.opened);
    if (c.opened) {
      // The address is traced exactly as given, with upper-case letters left alone.
      EXPECT_EQ(lines, (std::vector<nlohmann::json>{{{"url", c.url}}}));
      EXPECT_EQ(world.log().lines().size(), warnings_before);
    } else {
      EXPECT_TRUE(lines.empty());
      // Has to stop the test on failure, because the next lines read the last log entry.
      ASSERT_EQ(world.log().lines().size(), warnings_before + 1);
      EXPECT_EQ(world.log().lines().back().level, LogLevel::Warning);
      EXPECT_NE(world.log().lines().back().text.find("'" + c.url + "'"), std::string::npos);
    }
  }
}

/// Puts a stand-in `xdg-open` first on PATH that writes its arguments to a file.
class FakeOpener {
 public:
  // Builds the folder and script first and changes PATH last. The old PATH stays behind the new
  // folder because the script itself needs `mv`.
  FakeOpener() {
    std::string pattern = (fs::temp_directory_path() / "glide-opener-XXXXXX").string();
    // mkdtemp() writes the chosen name over the X's in place, so it needs a writable string.
    dir_ = ::mkdtemp(pattern.data());
    out_ = dir_ + "/args";
    const std::string script = dir_ + "/xdg-open";
    // Writes the argument count and then one argument per line, under a temporary name that is
    // renamed at the end. A reader that sees `args` therefore sees it complete.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out_ << ".tmp'\nmv '" << out_ << ".tmp' '"
                          << out_ << "'\n";
    ::chmod(script.c_str(), 0700);
    if (const char* path = std::getenv("PATH"); path != nullptr) {
      old_path_ = path;
    }
    ::setenv("PATH", (dir_ + ":" + old_path_).c_str(), 1);
  }
  // A copy would restore PATH and delete the folder a second time, so copying and moving are ruled
  // out.
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;
  FakeOpener(FakeOpener&&) = delete;
  FakeOpener& operator=(FakeOpener&&) = delete;
  ~FakeOpener() {
    ::setenv("PATH", old_path_.c_str(), 1);
    std::error_code ec;
    // The error_code form does not throw on a failed delete, which matters in a destructor.
    fs::remove_all(dir_, ec);
  }
  /// What the opener was given, once it has run (bounded wait).
  std::string arguments() const {
    // At most 1000 waits of 5 ms, about 5 s. If the script has not run by then, the result is an
    // empty string.
    for (int i = 0; i < 1000 && !fs::exists(out_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(out_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  [[nodiscard]] const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string out_;
  std::string old_path_;
};

TEST(UrlOpener, TheAddressReachesTheDesktopOpenerAsOneArgumentWithNoShell) {
  FakeOpener fake;
  World world;
  world.log().set_quiet(true);
  // The second argument turns on real launching.
  UrlOpener opener(world, true);
  // Holds a space, a semicolon, quotes, `$(id)` and backticks, all of which a shell would act on
  // or split at.
  const std::string url = "https://example.com/a b;touch " + fake.dir() + "/pwned'$(id)\"`id`";
  ASSERT_TRUE(opener.open(url));
  // The leading 1 is the script's argument count: the address arrived whole, with its space and
  // quotes.
  EXPECT_EQ(fake.arguments(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(fake.dir() + "/pwned"));
  EXPECT_TRUE(world.log().lines().empty());
}

TEST(UrlOpener, ALongRefusedAddressIsCutInItsWarning) {
  World world;
  world.log().set_quiet(true);
  UrlOpener opener(world);
  // 8 + 204800 = 204808 bytes. The warning has to stay under 400, so it can show just the start
  // and the full size.
  const std::string url = "file:///" + std::string(200 * 1024, 'p');
  EXPECT_FALSE(opener.open(url));
  ASSERT_EQ(world.log().lines().size(), 1U);
  const std::string& text = world.log().lines()[0].text;
  EXPECT_LT(text.size(), 400U);
  EXPECT_NE(text.find("'file:///ppp"), std::string::npos) << text;
  EXPECT_NE(text.find("(" + std::to_string(url.size()) + " bytes)"), std::string::npos) << text;
}

/// PATH set to one empty folder, so that no desktop opener can be found.
class NoOpenerOnPath {
 public:
  // Replaces PATH instead of adding to it, so an opener installed on the machine running the tests
  // is not found either.
  NoOpenerOnPath() {
    std::string pattern = (fs::temp_directory_path() / "glide-no-opener-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    if (const char* path = std::getenv("PATH"); path != nullptr) {
      old_path_ = path;
    }
    ::setenv("PATH", dir_.c_str(), 1);
  }
  NoOpenerOnPath(const NoOpenerOnPath&) = delete;
  NoOpenerOnPath& operator=(const NoOpenerOnPath&) = delete;
  NoOpenerOnPath(NoOpenerOnPath&&) = delete;
  NoOpenerOnPath& operator=(NoOpenerOnPath&&) = delete;
  ~NoOpenerOnPath() {
    ::setenv("PATH", old_path_.c_str(), 1);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
  std::string old_path_;
};

TEST(UrlOpener, OnlyWhatTheSystemLaunchedIsTraced) {
  struct Case {
    const char* name;
    std::string url;
    bool opener_on_path;
  };
  // One argument of more than 128 KiB is more than Linux lets a program be started with.
  const std::string huge = "https://example.com/" + std::string(200 * 1024, 'q');
  const Case cases[] = {
      {"no opener installed", "https://example.com/privacy", false},
      {"address too long to launch", huge, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Optionals let each case build just the helper it needs; leaving the loop body destroys it
    // and restores PATH before the next case.
    std::optional<FakeOpener> fake;
    std::optional<NoOpenerOnPath> none;
    if (c.opener_on_path) {
      fake.emplace();
    } else {
      none.emplace();
    }
    World world;
    world.log().set_quiet(true);
    std::vector<nlohmann::json> lines;
    watch(world, "open_url", lines);
    UrlOpener opener(world, true);
    EXPECT_FALSE(opener.open(c.url));
    // A launch that did not happen must not look like one in the trace.
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(world.log().lines().size(), 1U);
    const std::string& text = world.log().lines()[0].text;
    EXPECT_NE(text.find("cannot open '"), std::string::npos) << text;
    EXPECT_LT(text.size(), 400U);
  }
}

TEST(UrlOpener, AnOpenerThatFailsIsReportedWhenItEnds) {
  // The script is rewritten in place below, so it keeps the executable mode the constructor gave
  // it.
  FakeOpener fake;
  // The stand-in opener ends with the status xdg-open gives when the desktop has no browser.
  std::ofstream(fake.dir() + "/xdg-open") << "#!/bin/sh\nexit 3\n";
  World world;
  world.log().set_quiet(true);
  std::vector<nlohmann::json> lines;
  watch(world, "open_url", lines);
  UrlOpener opener(world, true);
  // Succeeds because the program did start; its exit status is not known yet.
  ASSERT_TRUE(opener.open("https://example.com/privacy"));
  EXPECT_EQ(lines.size(), 1U) << "it was launched";
  // The failure is noticed by a tick after the program has ended, so the test sleeps and ticks for
  // up to about 5 s.
  for (int i = 0; i < 1000 && world.log().lines().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    opener.tick(0.005);
  }
  ASSERT_EQ(world.log().lines().size(), 1U);
  EXPECT_EQ(world.log().lines()[0].text,
            "the desktop could not open 'https://example.com/privacy' (xdg-open exit status 3)");
}

TEST(UrlOpener, NothingIsStartedUnlessRealOpeningIsOn) {
  FakeOpener fake;
  World world;
  UrlOpener opener(world);
  ASSERT_TRUE(opener.open("https://example.com"));
  opener.tick(0.0);
  // Gives a program that was started by mistake time to write its `args` file before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(fake.dir() + "/args"));
}

TEST(SdkServices, AreAddedAndTickedTogether) {
  World world;
  SdkOptions options;
  // Both lengths are chosen so that a single tick of 0.5 s is enough for the ad fill and for the
  // social start.
  options.ads.fill_delay = 0.5;
  options.social.init_ticks = 1;
  add_sdk_services(world, options);
  ASSERT_NE(AdService::of(world), nullptr);
  ASSERT_NE(SocialSdk::of(world), nullptr);
  ASSERT_NE(AnalyticsSdk::of(world), nullptr);
  ASSERT_NE(StoreReview::of(world), nullptr);
  ASSERT_NE(UrlOpener::of(world), nullptr);
  AdService::of(world)->initialize("g", false);
  bool completed = false;
  SocialSdk::of(world)->initialize([&] { completed = true; }, nullptr);
  // Both checks below depend on this one call reaching both services.
  tick_sdk_services(world, 0.5);
  EXPECT_TRUE(AdService::of(world)->is_ready());
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace glide::platform
