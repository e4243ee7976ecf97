/*
 * Runs the ads controller inside a complete game built from small fixture scenes, and checks which
 * ad calls it makes and when it runs the callbacks it was given. A test opens a game with stored
 * switches and a configured ad service, advances the real clock, makes a request, and then reads
 * the recorded trace. Trace counts add up until they are cleared, so tests clear them after
 * start-up when they want to see one request alone. Many expectations rest on two times: thirty
 * seconds between interstitials and five seconds for an ad to run.
 */
#include "services/ads_controller.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "level/ui_manager.hpp"
#include "platform/sdk/ad_service.hpp"
#include "service_fixture.hpp"
#include "services/game_strings.hpp"

namespace glide::testing {
namespace {

using platform::AdResult;
using platform::AdService;
using services::AdsController;
using services::CompletionCallback;
using services::make_callback;

/// How a run starts: what the store holds and how the ad service behaves.
struct AdsStart {
  bool checked = true;   ///< "CHECKED_STs" stored before the controller is created
  bool no_ads = false;   ///< "NO_ADS" stored
  bool testing = false;  ///< the controller's test mode
  // Carries the ad service's behaviour: no fill, a forced result, an error text or a fill delay.
  platform::EngineOptions options{};
};

AdsStart unchecked() {
  AdsStart s;
  s.checked = false;
  return s;
}

class AdsControllerTest : public ::testing::Test {
 protected:
  /// Scene 0 holds the controller, scene 1 a second copy; scenes 2 and 3 (only with `levels`)
  /// are level screens whose next button goes through the controller.
  void open(const AdsStart& setup, bool levels = false) {
    // The number in a file name matches the scene's build index, so loading scene 1 brings in the
    // second copy.
    std::map<std::string, std::string> scenes{{"00-ads.json", ads_scene(setup.testing)},
                                              {"01-more.json", ads_scene(false, "More Ads")}};
    if (levels) {
      // The second copy has to go, or it would take index 1, where the first level belongs.
      scenes.erase("01-more.json");
      scenes["00-ads.json"] = R"({"objects": [
          {"name": "Ads", "components": [{"type": "AdsController"}]},
          {"name": "Level Loader", "components": [{"type": "CorrectSceneLoader"}]}]})";
      scenes["01-level.json"] =
          R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UIMANAGER"}]}]})";
      scenes["02-level.json"] = scenes["01-level.json"];
    }
    assets = std::make_unique<FixtureAssets>(scenes);
    game = std::make_unique<Game>(assets->root(), assets->data(), setup.options);
    // Both switches must be in the store before the game starts, because the controller reads them
    // as it comes up.
    if (setup.checked) {
      game->store().set_int(strings::kKeyCheckedAdsState, 1);
    }
    if (setup.no_ads) {
      game->store().set_int(strings::kKeyNoAds, 1);
    }
    // Clearing drops the lines of a game opened earlier in the same test. Attaching before the
    // start records the controller's own start-up calls too.
    trace.clear();
    trace.attach(game->world());
    game->start(0);
  }
  /// Runs frames of `dt` until the real clock has reached `seconds`.
  void run_to(double seconds, double dt = 1.0 / 60.0) {
    // Sums of 1/60 can land a hair below the target; the tolerance keeps that from costing an
    // extra frame. A time already reached runs no frames.
    while (game->world().time().real_time() + 1e-9 < seconds) {
      game->run(1, dt);
    }
  }
  AdsController& ads() { return *AdsController::instance(game->world()).get(); }
  AdService& service() { return *AdService::of(game->world()); }
  // The counter is captured by reference, so it must outlive every frame in which the callback
  // could still run.
  static CompletionCallback counting(int& runs) {
    return make_callback([&runs] { ++runs; });
  }

  std::unique_ptr<FixtureAssets> assets;
  std::unique_ptr<Game> game;
  TraceRecorder trace;
};

TEST_F(AdsControllerTest, ARequestRunsItsCallbackAtOnceUnlessAnInterstitialIsShown) {
  AdsStart no_fill;
  no_fill.options.sdk.ads.no_fill = true;
  AdsStart no_ads;
  no_ads.no_ads = true;
  struct Case {
    const char* name;
    AdsStart setup;
    double at;  ///< real seconds since start when the request is made
    bool at_once;
    int video_loads;
    int shows;
  };
  // In each of the first five rows something different holds the ad back; the last shows one. The
  // 0.5 s row expects a load although the thirty seconds are not over, so an ad that is not ready
  // is loaded whatever the interval says. The 10 s row has its ad and loads nothing.
  const Case cases[] = {
      {"ready, 10 s after start", AdsStart{}, 10.0, true, 0, 0},
      {"not ready yet, in the first 30 s", AdsStart{}, 0.5, true, 1, 0},
      {"never fills, 40 s after start", no_fill, 40.0, true, 1, 0},
      {"NO_ADS stored", no_ads, 40.0, true, 0, 0},
      {"activation not stored", unchecked(), 40.0, true, 0, 0},
      {"ready, 40 s after start", AdsStart{}, 40.0, false, 0, 1},
  };
  for (const Case& c : cases) {
    open(c.setup);
    run_to(c.at);
    // Drops the loads made at start-up, so the counts below belong to this request alone.
    trace.clear();
    int runs = 0;
    ads().show_interstitial(counting(runs));
    EXPECT_EQ(runs, c.at_once ? 1 : 0) << c.name;
    EXPECT_EQ(trace.count("ads", "load", strings::kPlacementInterstitial), c.video_loads) << c.name;
    EXPECT_EQ(trace.count("ads", "show"), c.shows) << c.name;
    // The total equals the interstitial's own count, which leaves no room for a load of another
    // placement.
    EXPECT_EQ(trace.count("ads", "load"), c.video_loads) << c.name << ": nothing else is loaded";
    // Six seconds outlast the five-second ad. In the other rows they show that a callback already
    // run does not run again.
    run_to(c.at + 6.0);
    EXPECT_EQ(runs, 1) << c.name << ": the callback runs once, at once or when the ad has ended";
  }
}

TEST_F(AdsControllerTest, TheIntervalCountsRealTimeFromTheLastShowAndExactlyThirtySecondsIsTooSoon) {
  // Quarter-second frames keep every clock reading exact, in float as in double.
  constexpr double kDt = 0.25;
  open(AdsStart{});
  // No ad has been shown yet, so the interval is measured from the start: 31 s is past it.
  run_to(31.0, kDt);
  int first = 0;
  ads().show_interstitial(counting(first));
  ASSERT_EQ(trace.count("ads", "show"), 1) << "31 s after start";
  run_to(37.0, kDt);
  ASSERT_EQ(first, 1);
  // A finished ad is used up and not loaded again; a request that finds it not ready loads it.
  run_to(40.0, kDt);
  // Only 9 s have passed since the show and the ad is used up. The request runs its callback at
  // once and also starts the load that the check at 61 s relies on.
  int refill = 0;
  ads().show_interstitial(counting(refill));
  EXPECT_EQ(refill, 1);
  run_to(61.0, kDt);
  // Without this the next request could be turned down for lack of an ad, and the test would say
  // nothing about the interval.
  ASSERT_TRUE(service().is_ready());
  int too_soon = 0;
  // 61 - 31 is exactly 30, so the time passed must be greater than thirty seconds, not equal to
  // it.
  ads().show_interstitial(counting(too_soon));
  EXPECT_EQ(too_soon, 1) << "exactly 30 s after the last show";
  EXPECT_EQ(trace.count("ads", "show"), 1);
  run_to(61.5, kDt);
  int shown = 0;
  ads().show_interstitial(counting(shown));
  EXPECT_EQ(trace.count("ads", "show"), 2) << "30.5 s after the last show";
  EXPECT_EQ(shown, 0) << "pending until the ad has ended";
  // The ad began at 61.5 s and ends at 66.5 s; the two checks stand one quarter-second frame on
  // either side.
  run_to(66.25, kDt);
  EXPECT_EQ(shown, 0) << "the ad runs 5 s";
  run_to(66.75, kDt);
  EXPECT_EQ(shown, 1);
}

TEST_F(AdsControllerTest, TheRealClockRunsWhileTheGameIsPaused) {
  open(AdsStart{});
  // Game time stands still from here on, so an interval measured in game time would not run out
  // and no ad would show.
  game->world().set_time_scale(0.0F);
  run_to(31.0);
  int runs = 0;
  ads().show_interstitial(counting(runs));
  EXPECT_EQ(trace.count("ads", "show"), 1);
  EXPECT_EQ(runs, 0);
}

TEST_F(AdsControllerTest, NoAdsStoredStopsFullScreenAdsButNotTheBanner) {
  AdsStart setup;
  setup.no_ads = true;
  open(setup);
  run_to(40.0);
  EXPECT_TRUE(service().banner_visible());
  EXPECT_EQ(service().banner_placement(), strings::kPlacementBanner);
  EXPECT_EQ(trace.count("ads", "banner_position"), 1);
  ASSERT_TRUE(service().is_ready(strings::kPlacementRewarded));
  trace.clear();
  int reward = 0;
  ads().show_rewarded_video(counting(reward));
  // Ten seconds are longer than an ad runs, so a show started in spite of the switch would have
  // given its reward by now.
  run_to(50.0);
  EXPECT_EQ(reward, 0);
  EXPECT_TRUE(trace.of("ads").empty()) << "a rewarded request does nothing at all";
  EXPECT_TRUE(ads().is_rewarded_video_ready()) << "the readiness answer ignores the switch";
}

TEST_F(AdsControllerTest, WithoutTheActivationNothingStartsUntilInitAds) {
  open(unchecked());
  EXPECT_FALSE(service().initialized());
  EXPECT_EQ(trace.count("ads", "initialize"), 0);
  run_to(40.0);
  int before = 0;
  // The service has not been started, so the caller must not be kept waiting for an ad.
  ads().show_interstitial(counting(before));
  EXPECT_EQ(before, 1);
  EXPECT_FALSE(service().banner_visible());

  ads().init_ads();
  EXPECT_EQ(trace.count("ads", "add_listener"), 1);
  EXPECT_EQ(trace.count("ads", "initialize"), 1);
  // Two seconds let the banner and the interstitial fill after the late start.
  run_to(42.0);
  EXPECT_TRUE(service().banner_visible());
  int after = 0;
  // Only 2 s after init_ads but 42 s after the game began: the interval does not start anew with
  // the late initialisation.
  ads().show_interstitial(counting(after));
  EXPECT_EQ(after, 0);
  EXPECT_EQ(trace.count("ads", "show"), 1);
  run_to(48.0);
  EXPECT_EQ(after, 1);
}

TEST_F(AdsControllerTest, TestModeStoresTheActivationAndStartsTheServiceInTestMode) {
  AdsStart setup = unchecked();
  setup.testing = true;
  open(setup);
  // The fixture stored nothing here, so this single write comes from the controller's test mode.
  EXPECT_EQ(trace.writes(strings::kKeyCheckedAdsState), std::vector<int>{1});
  EXPECT_TRUE(service().initialized());
  EXPECT_TRUE(service().test_mode());
  const auto init = trace.of("ads");
  ASSERT_FALSE(init.empty());
  const auto it = std::find_if(init.begin(), init.end(), [](const auto& l) { return l["call"] == "initialize"; });
  ASSERT_NE(it, init.end());
  EXPECT_EQ((*it)["test_mode"], true);
  EXPECT_EQ((*it)["game_id"], "glidelane-game");
}

TEST_F(AdsControllerTest, AnEmptyCallbackIsServedTheSameWithNothingToRun) {
  // Calling an empty std::function throws, so emptiness of either kind has to be caught before the
  // callback is run.
  const CompletionCallback empties[] = {nullptr, make_callback(std::function<void()>{})};
  for (const CompletionCallback& empty : empties) {
    open(AdsStart{});
    // No frame has run since the start, so nothing has filled and the request takes the loading
    // path.
    ads().show_interstitial(empty);  // not ready yet
    EXPECT_EQ(trace.count("ads", "load", strings::kPlacementInterstitial), 1);
    run_to(40.0);
    ads().show_interstitial(empty);
    EXPECT_EQ(trace.count("ads", "show"), 1);
    run_to(46.0);
    EXPECT_EQ(trace.of("ad_report").back()["result"], "finished");
    // The controller is idle again: the next request is served as usual.
    int runs = 0;
    // The ad that just finished is used up, so this request is answered at once. A callback slot
    // still held from before would show here.
    ads().show_interstitial(counting(runs));
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(AdsControllerTest, SkippingTheInterstitialAfterNextLoadsTheNextLevelOnce) {
  open(AdsStart{}, true);
  // One frame takes the loader scene on to the first level.
  game->run(1);
  ASSERT_EQ(game->engine().scenes().active_build_index(), 1);
  run_to(40.0);
  game->component<level::UiManager>("Canvas").next_level();
  ASSERT_EQ(trace.count("ads", "show"), 1);
  // Half a second, well inside the ad's five, so the level would have changed by now if the
  // callback had not waited.
  game->run(30);
  EXPECT_EQ(game->engine().scenes().active_build_index(), 1) << "nothing moves while the ad shows";
  EXPECT_TRUE(trace.writes(strings::kKeyLevel).empty());
  trace.clear();
  service().skip();
  run_to(50.0);
  // The whole list is compared, so a second load of the level, or one of another scene, would fail
  // here as well.
  EXPECT_EQ(trace.scenes(), std::vector<int>{2});
  EXPECT_EQ(trace.writes(strings::kKeyLevel), std::vector<int>{2});
  EXPECT_EQ(trace.count("ads", "load", strings::kPlacementInterstitial), 1) << "a skipped interstitial is loaded again";
  EXPECT_EQ(trace.of("ad_report").front()["result"], "skipped");
}

TEST_F(AdsControllerTest, RewardedVideoRunsItsRewardOnlyWhenFinished) {
  struct Case {
    const char* name;
    std::optional<platform::AdResult> forced;  ///< --ad-result
    bool skip;
    bool rewarded;
    int loads_after;  ///< loads of "rewardedVideo" after the show
  };
  const Case cases[] = {
      {"finished", std::nullopt, false, true, 0},
      {"skipped", std::nullopt, true, false, 1},
      {"failed", platform::AdResult::Failed, false, false, 1},
  };
  for (const Case& c : cases) {
    AdsStart setup;
    setup.options.sdk.ads.forced_result = c.forced;
    open(setup);
    // Long enough for the rewarded video to fill; without it the request would load instead of
    // show.
    run_to(2.0);
    trace.clear();
    int reward = 0;
    ads().show_rewarded_video(counting(reward));
    EXPECT_EQ(trace.count("ads", "show", strings::kPlacementRewarded), 1) << c.name;
    if (c.skip) {
      service().skip();
    }
    // An ad shown at 2 s ends at 7 s, so its report is in by now. A finished video is not loaded
    // again, while a skipped or failed one is.
    run_to(9.0);
    EXPECT_EQ(reward, c.rewarded ? 1 : 0) << c.name;
    EXPECT_EQ(trace.count("ads", "load", strings::kPlacementRewarded), c.loads_after) << c.name;
  }
  // Not ready: a load, and the reward never runs even once it has filled.
  open(AdsStart{});
  // No frame has run since the game was opened, so the video has not filled yet.
  int reward = 0;
  ads().show_rewarded_video(counting(reward));
  EXPECT_EQ(trace.count("ads", "load", strings::kPlacementRewarded), 1);
  run_to(10.0);
  EXPECT_EQ(reward, 0);
}

TEST_F(AdsControllerTest, AFinishedRewardedVideoRunsTheRewardThenThePendingInterstitialCallback) {
  open(AdsStart{});
  run_to(40.0);
  std::vector<std::string> order;
  ads().show_interstitial(make_callback([&] { order.emplace_back("after"); }));
  ASSERT_TRUE(service().showing());
  // The rewarded video cannot show over the interstitial, but its reward is kept for its report.
  ads().show_rewarded_video(make_callback([&] { order.emplace_back("reward"); }));
  game->run(1);
  EXPECT_TRUE(order.empty()) << "a failed rewarded show runs nothing";
  // Calls the listener method directly, in place of the service. This one report runs the stored
  // reward first and then the interstitial's waiting callback.
  ads().on_ad_finish(strings::kPlacementRewarded, AdResult::Finished);
  EXPECT_EQ(order, (std::vector<std::string>{"reward", "after"}));
  // The interstitial ends by itself at about 45 s, and its report must find nothing left to run.
  run_to(46.0);
  EXPECT_EQ(order, (std::vector<std::string>{"reward", "after"})) << "both were cleared when they ran";
}

TEST_F(AdsControllerTest, ReportsForOtherPlacementsChangeNothing) {
  open(AdsStart{});
  run_to(40.0);
  int runs = 0;
  ads().show_interstitial(counting(runs));
  trace.clear();
  // Three of these are spellings that differ in case, so placements must be compared exactly. The
  // results vary because a finished report could run a callback and the others could cause a load.
  const std::pair<const char*, AdResult> reports[] = {{strings::kPlacementBanner, AdResult::Finished},
                                                      {"Video", AdResult::Finished},
                                                      {"VIDEO", AdResult::Skipped},
                                                      {"rewardedvideo", AdResult::Failed},
                                                      {"somewhere", AdResult::Skipped}};
  for (const auto& [placement, result] : reports) {
    ads().on_ad_finish(placement, result);
  }
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(trace.of("ads").empty()) << "and nothing is loaded";
  // Ready and start reports must leave the waiting callback alone; it is the end of the ad that
  // runs it.
  ads().on_ad_ready(strings::kPlacementInterstitial);
  ads().on_ad_start(strings::kPlacementInterstitial);
  EXPECT_EQ(runs, 0);
  run_to(46.0);
  EXPECT_EQ(runs, 1) << "the interstitial's own report still runs it";
}

TEST_F(AdsControllerTest, ANewRequestReplacesAPendingCallbackWhichThenNeverRuns) {
  open(AdsStart{});
  run_to(40.0);
  int first = 0;
  int second = 0;
  ads().show_interstitial(counting(first));
  ASSERT_TRUE(service().showing());
  // The ad on screen no longer counts as ready, so this callback runs immediately. It has also
  // taken the first one's place, so the report at about 45 s has nothing to run.
  ads().show_interstitial(counting(second));
  EXPECT_EQ(second, 1) << "the used-up interstitial is not ready: at once";
  run_to(50.0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AdsControllerTest, AnErrorIsLoggedAsAWarningAndChangesNothing) {
  AdsStart setup;
  setup.options.sdk.ads.error = "the ad network is asleep";
  open(setup);
  // 70 frames are a little over a second, enough for the first fill attempts to have failed.
  game->run(70);
  EXPECT_EQ(game->log_count("the ad network is asleep"), 3) << "one per placement that failed to fill";
  int runs = 0;
  ads().show_interstitial(counting(runs));
  EXPECT_EQ(runs, 1);
}

TEST_F(AdsControllerTest, ASecondCopyInALaterSceneRemovesItselfAndRequestsReachTheFirst) {
  open(AdsStart{});
  AdsController* first = AdsController::instance(game->world()).get();
  game->engine().scenes().load_scene(1);
  game->run(1);
  // Before it goes, the copy starts advertising once more: it registers and initialises again.
  EXPECT_EQ(trace.count("ads", "initialize"), 2);
  game->run(1);
  EXPECT_EQ(AdsController::instance(game->world()).get(), first);
  EXPECT_EQ(game->world().find("More Ads"), nullptr);
  EXPECT_NE(game->world().find("Ads"), nullptr) << "the first copy survived the load";
  // The copy registered itself as well, so a count of one shows that it took its listener away
  // when it was removed.
  EXPECT_EQ(service().listener_count(), 1U);
  run_to(40.0);
  int runs = 0;
  AdsController::instance(game->world())->show_interstitial(counting(runs));
  EXPECT_EQ(trace.count("ads", "show"), 1);
  run_to(46.0);
  EXPECT_EQ(runs, 1);
}

TEST_F(AdsControllerTest, ACopyOnItsWayOutDoesNotEchoTheServicesReports) {
  AdsStart setup;
  setup.options.sdk.ads.error = "no fill today";
  // One frame of delay, so a load asked for between two frames is answered in the next one, while
  // the copy still exists.
  setup.options.sdk.ads.fill_delay = 1.0 / 60.0;
  open(setup);
  // Lets the start-up failures be logged before the count is taken.
  game->run(2);
  const int before = game->log_count("no fill today");
  // The copy is created at the end of this frame and removed at the end of the next one; a
  // report delivered in between reaches both listeners.
  game->engine().scenes().load_scene(1);
  game->run(1);
  const auto& objects = game->world().objects();
  const auto copy = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o->name() == "More Ads"; });
  ASSERT_NE(copy, objects.end());
  // The copy is already condemned but still in the world, which is the state this test needs
  // before the next report.
  ASSERT_TRUE((*copy)->marked_for_destruction());
  service().load(strings::kPlacementInterstitial);
  game->run(1);
  // Two listeners receive the failure but the log grows by one line, so the copy must have kept
  // silent.
  EXPECT_EQ(game->log_count("no fill today"), before + 1);
  EXPECT_EQ(game->world().find("More Ads"), nullptr);
}

}  // namespace
}  // namespace glide::testing
