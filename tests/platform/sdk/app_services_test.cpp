#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  world.trace().set_listener([&out, event](const nlohmann::json& line) {
    if (line["event"] == event) {
      nlohmann::json copy = line;
      copy.erase("frame");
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
  EXPECT_EQ(review.request_count(), 2);
  EXPECT_EQ(lines, (std::vector<nlohmann::json>(2, {{"call", "request"}})));
}

TEST(UrlOpener, OnlyHttpAndHttpsAddressesAreOpened) {
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true}, {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/P?q=1", true},   {"hTtP://example.com", true},
      {"ftp://example.com/file", false},     {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},        {"mailto:someone@example.com", false},
      {"httpx://example.com", false},        {"https", false},
      {" https://example.com", false},       {"", false},
  };
  World world;
  world.log().set_quiet(true);
  std::vector<nlohmann::json> lines;
  watch(world, "open_url", lines);
  UrlOpener opener(world);
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.url + "'");
    lines.clear();
    const std::size_t warnings_before = world.log().lines().size();
    EXPECT_EQ(opener.open(c.url), c.opened);
    if (c.opened) {
      EXPECT_EQ(lines, (std::vector<nlohmann::json>{{{"url", c.url}}}));
      EXPECT_EQ(world.log().lines().size(), warnings_before);
    } else {
      EXPECT_TRUE(lines.empty());
      ASSERT_EQ(world.log().lines().size(), warnings_before + 1);
      EXPECT_EQ(world.log().lines().back().level, LogLevel::Warning);
      EXPECT_NE(world.log().lines().back().text.find("'" + c.url + "'"), std::string::npos);
    }
  }
}

/// Puts a stand-in `xdg-open` first on PATH that writes its arguments to a file.
class FakeOpener {
 public:
  FakeOpener() {
    std::string pattern = (fs::temp_directory_path() / "glide-opener-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    out_ = dir_ + "/args";
    const std::string script = dir_ + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out_ << ".tmp'\nmv '" << out_ << ".tmp' '"
                          << out_ << "'\n";
    ::chmod(script.c_str(), 0700);
    if (const char* path = std::getenv("PATH"); path != nullptr) {
      old_path_ = path;
    }
    ::setenv("PATH", (dir_ + ":" + old_path_).c_str(), 1);
  }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;
  FakeOpener(FakeOpener&&) = delete;
  FakeOpener& operator=(FakeOpener&&) = delete;
  ~FakeOpener() {
    ::setenv("PATH", old_path_.c_str(), 1);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  /// What the opener was given, once it has run (bounded wait).
  std::string arguments() const {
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
  UrlOpener opener(world, true);
  const std::string url = "https://example.com/a b;touch " + fake.dir() + "/pwned'$(id)\"`id`";
  ASSERT_TRUE(opener.open(url));
  EXPECT_EQ(fake.arguments(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(fake.dir() + "/pwned"));
  EXPECT_TRUE(world.log().lines().empty());
}

TEST(UrlOpener, NothingIsStartedUnlessRealOpeningIsOn) {
  FakeOpener fake;
  World world;
  UrlOpener opener(world);
  ASSERT_TRUE(opener.open("https://example.com"));
  opener.tick(0.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(fake.dir() + "/args"));
}

TEST(SdkServices, AreAddedAndTickedTogether) {
  World world;
  SdkOptions options;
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
  tick_sdk_services(world, 0.5);
  EXPECT_TRUE(AdService::of(world)->is_ready());
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace glide::platform
