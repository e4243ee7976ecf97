/*
 * Runs the ad service on simulated time and checks the reports, trace lines and state that come
 * out. The fixture holds the world, a pointer to the service under test and two logs: listeners
 * append text to one, and a trace listener copies ad events into the other. The usual path is to
 * register a listener, initialise, tick 60 frames so that placements fill, empty the report log,
 * act, then tick again. That last tick matters because reports reach listeners from a tick, not
 * from inside the call that caused them.
 */
#include "platform/sdk/ad_service.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"

namespace glide::platform {
namespace {

/// Writes every report it receives to a log that outlives it, tagged with its object's name,
/// so a report that reached a destroyed listener would show.
class RecordingListener final : public Component, public AdListener {
 public:
  static constexpr const char* kTypeName = "RecordingListener";

  void on_ad_ready(const std::string& placement) override { note("ready " + placement); }
  void on_ad_error(const std::string& message) override { note("error " + message); }
  void on_ad_start(const std::string& placement) override { note("start " + placement); }
  // Logs before it runs the hook, so a hook that throws has still left its line behind.
  // ListenersMayCallBackAndMayThrow depends on that order.
  void on_ad_finish(const std::string& placement, AdResult result) override {
    note("finish " + placement + " " + ad_result_name(result));
    if (on_finish) {
      on_finish();
    }
  }

  // Not owned, and note() dereferences it unchecked, so it has to be set before the first report
  // arrives.
  std::vector<std::string>* log = nullptr;
  // Optional: an empty function is skipped. It lets a test act from inside a finish report.
  std::function<void()> on_finish;

 private:
  // Puts the object's name in front, as in "A: ready video", so one shared log shows who heard
  // what and in which order.
  void note(const std::string& what) { log->push_back(game_object().name() + ": " + what); }
};

class AdServiceTest : public ::testing::Test {
 protected:
  // Points `ads` at the newly added service, so later ticks and calls go to that one. Call it
  // before listener(), because listeners are registered with whatever `ads` points at then.
  void make_service(AdServiceOptions options) {
    ads = &world.add_system(std::make_unique<AdService>(world, std::move(options)));
  }
  void SetUp() override {
    world.log().set_quiet(true);
    // Keeps the calls made to the service ("ads") and the reports it gives ("ad_report") in one
    // list, so their relative order can be checked.
    world.trace().set_listener([this](const nlohmann::json& line) {
      if (line["event"] == "ads" || line["event"] == "ad_report") {
        nlohmann::json copy = line;
        // The frame number is dropped so that expected lines do not depend on when they were
        // written.
        copy.erase("frame");
        trace.push_back(copy);
      }
    });
    // At 60 frames a second a fill takes 60 frames and a shown ad 300; the frame counts in the
    // tests below come from these two lengths.
    AdServiceOptions options;
    options.fill_delay = 1.0;
    options.duration = 5.0;
    make_service(options);
  }

  // Makes a new object with a listener on it. The log is set before registration, so no report can
  // find it null. The object's name becomes the tag in the log.
  RecordingListener& listener(const std::string& name) {
    auto& l = world.create_object(name).add_component<RecordingListener>();
    l.log = &reports;
    ads->add_listener(l);
    return l;
  }

  /// Ticks like the frame loop: `frames` frames of 1/60 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Ticks the service directly instead of running a whole world frame.
      ads->tick(1.0 / 60.0);
    }
  }
  // Hands over the log and leaves it empty, so each call returns what arrived since the one
  // before. Called as a bare statement, it discards earlier reports.
  std::vector<std::string> take_reports() { return std::exchange(reports, {}); }

  World world;
  AdService* ads = nullptr;
  std::vector<std::string> reports;
  std::vector<nlohmann::json> trace;
};

TEST_F(AdServiceTest, PlacementsFillAfterTheDelayOnceInitialized) {
  listener("A");
  // Two seconds, twice the fill delay: if the delay ran from construction, the placement would be
  // ready by now.
  frames(120);
  EXPECT_FALSE(ads->is_ready());  // nothing loads before initialisation
  ads->initialize("1234567", true);
  EXPECT_TRUE(ads->initialized());
  EXPECT_TRUE(ads->test_mode());
  // 59/60 of a second, one frame short of the delay.
  frames(59);
  EXPECT_FALSE(ads->is_ready());
  EXPECT_TRUE(take_reports().empty());
  frames(1);  // 60 steps of 1/60 add up to a hair under 1 in floating point; still due now
  // With no argument the question is about the default placement, "video".
  EXPECT_TRUE(ads->is_ready());
  EXPECT_TRUE(ads->is_ready(AdService::kRewardedPlacement));
  EXPECT_TRUE(ads->is_ready(AdService::kBannerPlacement));
  // An unknown name answers false here rather than raising an error.
  EXPECT_FALSE(ads->is_ready("nonexistent"));
  EXPECT_EQ(take_reports(),
            (std::vector<std::string>{"A: ready video", "A: ready rewardedVideo", "A: ready TheBannerPlacement"}));
}

TEST_F(AdServiceTest, CallsAndReportsAreTracedAsTheRunnersExpect) {
  listener("A");
  ads->initialize("1234567", false);
  // Initialising has already started this placement's fill. The extra request gets its own call
  // line, yet the expected list holds a single ready report for "video".
  ads->load(AdService::kDefaultPlacement);
  frames(60);
  ads->set_banner_position(BannerPosition::BottomCenter);
  ads->show_banner(AdService::kBannerPlacement);
  ads->show();
  frames(1);
  // Skipping leaves no call line of its own in the trace; it shows up as the finish report with
  // the result "skipped".
  ads->skip();
  frames(1);
  using nlohmann::json;
  const std::vector<json> expected = {
      {{"event", "ads"}, {"call", "add_listener"}},
      {{"event", "ads"}, {"call", "initialize"}, {"game_id", "1234567"}, {"test_mode", false}},
      {{"event", "ads"}, {"call", "load"}, {"placement", "video"}},
      {{"event", "ad_report"}, {"kind", "ready"}, {"placement", "video"}},
      {{"event", "ad_report"}, {"kind", "ready"}, {"placement", "rewardedVideo"}},
      {{"event", "ad_report"}, {"kind", "ready"}, {"placement", "TheBannerPlacement"}},
      {{"event", "ads"}, {"call", "banner_position"}, {"position", "bottom_center"}},
      {{"event", "ads"}, {"call", "banner_show"}, {"placement", "TheBannerPlacement"}},
      {{"event", "ads"}, {"call", "show"}, {"placement", "video"}},
      {{"event", "ad_report"}, {"kind", "start"}, {"placement", "video"}},
      {{"event", "ad_report"}, {"kind", "finish"}, {"placement", "video"}, {"result", "skipped"}},
  };
  // Stops here on a length mismatch, so the loop cannot index past the end of the shorter list.
  ASSERT_EQ(trace.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(trace[i], expected[i]) << "line " << i;
  }
}

TEST_F(AdServiceTest, AShownAdCoversTheGameForItsDurationThenFinishes) {
  listener("A");
  ads->initialize("g", false);
  frames(60);
  take_reports();
  ads->show();
  EXPECT_TRUE(ads->showing());  // drawn from this frame on
  EXPECT_EQ(ads->showing_placement(), "video");
  EXPECT_FALSE(ads->is_ready());  // used up
  frames(1);
  EXPECT_EQ(take_reports(), (std::vector<std::string>{"A: start video"}));
  // The tick that delivers the start report already counts towards the ad, so one frame has gone
  // from the 5 s.
  EXPECT_NEAR(ads->time_left(), 5.0 - 1.0 / 60.0, 1e-9);
  // 1 + 298 = 299 frames, one short of the 300 that make 5 s, so the ad must still be up and
  // silent.
  frames(298);
  EXPECT_TRUE(ads->showing());
  EXPECT_TRUE(take_reports().empty());
  frames(1);
  EXPECT_FALSE(ads->showing());
  EXPECT_EQ(take_reports(), (std::vector<std::string>{"A: finish video finished"}));
  // A shown placement fills again only when asked to.
  frames(120);
  EXPECT_FALSE(ads->is_ready());
  ads->load("video");
  frames(60);
  EXPECT_TRUE(ads->is_ready());
}

// Checks the same countdown at three frame lengths, counting ticks until the state changes.
TEST(AdCountdownTest, AFillAndAShownAdEndInTheFrameTheirTimeRunsOut) {
  // The expected counts for fill and ad are 60 and 210 at 1/60 s, 50 and 175 at 0.02 s, and 32 and
  // 112 at 1/32 s. The 1e-9 taken off below keeps a quotient a hair above a whole number from
  // being rounded up to one frame too many.
  for (const double dt : {1.0 / 60.0, 0.02, 1.0 / 32.0}) {
    SCOPED_TRACE(dt);
    World world;
    world.log().set_quiet(true);
    AdServiceOptions options;
    options.fill_delay = 1.0;
    options.duration = 3.5;
    AdService& ads = world.add_system(std::make_unique<AdService>(world, options));
    // The first frame whose time, added to the earlier frames', reaches the length.
    auto frames_for = [dt](double seconds) { return static_cast<int>(std::ceil(seconds / dt - 1e-9)); };
    ads.initialize("g", false);
    int ticks = 0;
    // The bound turns a fill that comes late or not at all into a wrong count instead of an
    // endless loop.
    for (; !ads.is_ready() && ticks <= frames_for(1.0) + 2; ++ticks) {
      ads.tick(dt);
    }
    EXPECT_EQ(ticks, frames_for(1.0)) << "fill";
    ads.show();
    ticks = 0;
    for (; ads.showing() && ticks <= frames_for(3.5) + 2; ++ticks) {
      ads.tick(dt);
    }
    EXPECT_EQ(ticks, frames_for(3.5)) << "shown ad";
  }
}

TEST_F(AdServiceTest, TheSkipControlEndsTheAdSkipped) {
  listener("A");
  ads->initialize("g", false);
  frames(60);
  ads->show(AdService::kRewardedPlacement);
  // Half a second into the ad: the start report has been delivered and is thrown away by the next
  // line.
  frames(30);
  take_reports();
  ads->skip();
  EXPECT_FALSE(ads->showing());
  ads->skip();  // nothing is showing: no second report
  frames(1);
  EXPECT_EQ(take_reports(), (std::vector<std::string>{"A: finish rewardedVideo skipped"}));
}

TEST_F(AdServiceTest, AForcedResultDecidesHowEveryAdEnds) {
  struct Case {
    AdResult forced;
    bool press_skip;
    std::vector<std::string> reports;  // after the show request
  };
  const Case cases[] = {
      {AdResult::Finished, true, {"A: start video", "A: finish video finished"}},
      {AdResult::Finished, false, {"A: start video", "A: finish video finished"}},
      {AdResult::Skipped, false, {"A: start video", "A: finish video skipped"}},
      {AdResult::Failed, false, {"A: finish video failed"}},  // never shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ad_result_name(c.forced)) + (c.press_skip ? " with skip" : ""));
    AdServiceOptions options;
    options.forced_result = c.forced;
    // 120 frames; the 10 + 200 ticked below run past it, so an ad that is not skipped has ended by
    // itself.
    options.duration = 2.0;
    make_service(options);
    // Earlier cases left listeners also named "A", but those belong to services that frames() no
    // longer ticks, so each line appears once.
    listener("A");
    ads->initialize("g", false);
    frames(60);
    take_reports();
    ads->show();
    // A forced failure does not cover the game even for a moment, which is why its case expects no
    // start line.
    EXPECT_EQ(ads->showing(), c.forced != AdResult::Failed);
    frames(10);
    if (c.press_skip) {
      ads->skip();
    }
    frames(200);
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(take_reports(), c.reports);
  }
}

TEST_F(AdServiceTest, WithNoFillNothingEverBecomesReady) {
  AdServiceOptions options;
  options.no_fill = true;
  make_service(options);
  listener("A");
  ads->initialize("g", false);
  frames(600);
  ads->load("video");
  frames(600);
  EXPECT_FALSE(ads->is_ready());
  EXPECT_FALSE(ads->is_ready(AdService::kBannerPlacement));
  EXPECT_TRUE(take_reports().empty());
  ads->show();
  frames(1);
  // A refused show gives the reason first and then a failed finish, so code that waits for the
  // finish report still gets one.
  EXPECT_EQ(take_reports(),
            (std::vector<std::string>{"A: error placement 'video' is not ready", "A: finish video failed"}));
}

TEST_F(AdServiceTest, TheErrorOptionReportsItsMessageInsteadOfFilling) {
  AdServiceOptions options;
  options.error = "invalid game id";
  make_service(options);
  listener("A");
  ads->initialize("g", false);
  frames(60);
  EXPECT_FALSE(ads->is_ready());
  // One message for each of the three placements that initialising tries to fill.
  EXPECT_EQ(take_reports(), (std::vector<std::string>{"A: error invalid game id", "A: error invalid game id",
                                                      "A: error invalid game id"}));
  ads->load("video");  // each attempt fails again
  frames(60);
  EXPECT_EQ(take_reports(), (std::vector<std::string>{"A: error invalid game id"}));
}

TEST_F(AdServiceTest, ShowsThatCannotHappenEndFailedWithAReason) {
  listener("A");
  ads->initialize("g", false);
  frames(60);
  // This one takes the screen; the three requests after it are refused within the same frame.
  ads->show("video");
  ads->show("rewardedVideo");              // another ad is on screen
  ads->show(AdService::kBannerPlacement);  // not a full-screen placement
  ads->show("nonexistent");
  // The log is emptied before the tick, so the lines checked below must have been held back by
  // show() and delivered by the tick.
  take_reports();
  frames(1);
  EXPECT_EQ(take_reports(), (std::vector<std::string>{
                                "A: start video",
                                "A: error cannot show 'rewardedVideo' while 'video' is showing",
                                "A: finish rewardedVideo failed",
                                "A: error placement 'TheBannerPlacement' is a banner and is not shown full-screen",
                                "A: finish TheBannerPlacement failed",
                                "A: error no placement 'nonexistent' in this project",
                                "A: finish nonexistent failed",
                            }));
  EXPECT_EQ(ads->showing_placement(), "video");
  EXPECT_TRUE(ads->is_ready("rewardedVideo"));  // a refused show uses nothing up
}

TEST_F(AdServiceTest, ADestroyedListenerIsNeverCalled) {
  RecordingListener& first = listener("first");
  listener("second");
  ads->add_listener(first);  // registering again keeps one entry
  ads->initialize("g", false);
  // Half of the fill delay, so the object goes away while its placements are still loading.
  frames(30);
  world.destroy(first.game_object());
  // destroy() only marks the object; this call makes the removal happen.
  world.flush_destroyed();
  // The count has dropped with no tick since the removal.
  EXPECT_EQ(ads->listener_count(), 1U);
  frames(30);
  EXPECT_EQ(take_reports(), (std::vector<std::string>{"second: ready video", "second: ready rewardedVideo",
                                                      "second: ready TheBannerPlacement"}));
  // A newer object may take the destroyed one's registry slot; the old entry must not reach it.
  auto& newcomer = world.create_object("newcomer").add_component<RecordingListener>();
  newcomer.log = &reports;
  // A load of an unknown name needs no fill delay: its error comes with the next tick.
  ads->load("nonexistent");
  frames(1);
  EXPECT_EQ(take_reports(), (std::vector<std::string>{"second: error no placement 'nonexistent' in this project"}));
}

TEST_F(AdServiceTest, AListenerThatMarkedItsObjectForDestructionStillHearsThisFrame) {
  RecordingListener& doomed = listener("doomed");
  ads->initialize("g", false);
  world.destroy(doomed.game_object());  // takes effect at the end of the frame
  frames(60);
  // Nothing has flushed the destruction, so the component is still there and hears the three ready
  // reports.
  EXPECT_EQ(take_reports().size(), 3U);
}

TEST_F(AdServiceTest, ListenersMayCallBackAndMayThrow) {
  RecordingListener& a = listener("A");
  listener("B");
  ads->initialize("g", false);
  frames(60);
  int finishes = 0;
  a.on_finish = [&] {
    // Acts on the first finish alone; otherwise the finish of the ad it requests would start the
    // cycle again.
    if (++finishes == 1) {
      ads->load("video");
      ads->show("rewardedVideo");  // reported on the next tick, not inside this one
      throw std::runtime_error("listener bug");
    }
  };
  ads->show();
  // Both calls come before a tick, so the start and the finish wait together and are delivered by
  // one tick.
  ads->skip();
  take_reports();
  frames(1);
  // B hears the finish although A threw while handling it, and each report goes to both listeners
  // before the next one starts.
  EXPECT_EQ(take_reports(), (std::vector<std::string>{"A: start video", "B: start video", "A: finish video skipped",
                                                      "B: finish video skipped"}));
  EXPECT_EQ(world.log().lines().size(), 1U);  // the throw became a warning
  frames(1);
  EXPECT_EQ(take_reports(), (std::vector<std::string>{"A: start rewardedVideo", "B: start rewardedVideo"}));
}

TEST_F(AdServiceTest, TheBannerShowsOnceItsPlacementHasFilled) {
  ads->set_banner_position(BannerPosition::BottomCenter);
  ads->show_banner(AdService::kBannerPlacement);  // before initialisation: waits
  EXPECT_FALSE(ads->banner_visible());
  ads->initialize("g", false);
  frames(59);
  EXPECT_FALSE(ads->banner_visible());
  frames(1);
  EXPECT_TRUE(ads->banner_visible());
  EXPECT_EQ(ads->banner_placement(), AdService::kBannerPlacement);
  EXPECT_EQ(ads->banner_position(), BannerPosition::BottomCenter);
  // A full-screen ad does not take the banner down.
  ads->show();
  // Longer than the 300 frames of the ad, so the banner is checked after the ad has ended.
  frames(400);
  EXPECT_TRUE(ads->banner_visible());
}

TEST_F(AdServiceTest, OnlyABannerPlacementShowsAsABanner) {
  listener("A");
  ads->initialize("g", false);
  frames(60);
  take_reports();
  ads->show_banner("video");
  frames(1);
  EXPECT_FALSE(ads->banner_visible());
  // Unlike a refused full-screen show, a refused banner gives the error without a finish report.
  EXPECT_EQ(take_reports(), (std::vector<std::string>{"A: error placement 'video' is not a banner"}));
}

TEST(AdResultNames, RoundTripAndRejectOthers) {
  for (AdResult r : {AdResult::Failed, AdResult::Skipped, AdResult::Finished}) {
    EXPECT_EQ(parse_ad_result(ad_result_name(r)), r);
  }
  // Names must match whole and in lower case: "Finished" differs in case and "finish" is just a
  // prefix.
  for (const char* bad : {"", "Finished", "finish", "ok"}) {
    EXPECT_FALSE(parse_ad_result(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace glide::platform
