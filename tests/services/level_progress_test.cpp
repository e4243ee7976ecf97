#include "level/level_progress.hpp"

#include <gtest/gtest.h>

#include "level/ui_manager.hpp"
#include "platform/sdk/ad_service.hpp"
#include "service_fixture.hpp"
#include "services/ads_controller.hpp"
#include "services/game_strings.hpp"

namespace glide::testing {
namespace {

using level::UiManager;

/// The start-up scene: the ads controller and the stored-level loader.
const char* const kStartScene = R"({"objects": [
    {"name": "Services", "components": [{"type": "AdsController"}]},
    {"name": "Level Loader", "components": [{"type": "CorrectSceneLoader"}]}]})";
/// A level reduced to its screen manager (which warns about the screens it lacks).
const char* const kLevelScene =
    R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UIMANAGER"}]}]})";

/// Scene 0 and the level scenes at `levels`.
std::map<std::string, std::string> build(const std::vector<int>& levels) {
  std::map<std::string, std::string> scenes{{"00-start.json", kStartScene}};
  for (int n : levels) {
    scenes[(n < 10 ? "0" : "") + std::to_string(n) + "-level.json"] = kLevelScene;
  }
  return scenes;
}

class LevelProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { new_device(); }

  /// A new device: a fresh data folder (and the scenes at `levels`).
  void new_device(const std::vector<int>& levels = {1, 2, 3, 7, 8}) {
    game.reset();
    assets = std::make_unique<FixtureAssets>(build(levels));
  }

  /// A start of the app on the same device (data folder) as every earlier start in the test.
  /// `activated` stores "CHECKED_STs" first, so the ads controller serves interstitials.
  void launch(int scene = 0, bool activated = false, int stored_level = 0) {
    game.reset();
    game = std::make_unique<Game>(assets->root(), assets->data());
    if (activated) {
      game->store().set_int(strings::kKeyCheckedAdsState, 1);
    }
    if (stored_level != 0) {
      game->store().set_int(strings::kKeyLevel, stored_level);
    }
    trace.clear();
    trace.attach(game->world());
    game->start(scene);
    game->run(1);
  }
  /// Runs on until the real clock passes `seconds`: after 30 s a ready interstitial is shown.
  void run_to(double seconds) {
    while (game->world().time().real_time() < seconds) {
      game->run(1);
    }
  }
  [[nodiscard]] int active() { return game->engine().scenes().active_build_index(); }
  UiManager& ui() { return game->component<UiManager>("Canvas"); }
  [[nodiscard]] int shows() const { return trace.count("ads", "show"); }

  std::unique_ptr<FixtureAssets> assets;
  std::unique_ptr<Game> game;
  TraceRecorder trace;
};

TEST_F(LevelProgressTest, AFreshInstallStartsAtLevelOneMovesOnWithNextAndResumesThere) {
  launch();
  EXPECT_EQ(trace.scenes(), (std::vector<int>{0, 1}));
  EXPECT_FALSE(game->store().has_key(strings::kKeyLevel)) << "the default is not written back";
  ui().next_level();
  EXPECT_EQ(trace.writes(strings::kKeyLevel), std::vector<int>{2}) << "no interstitial yet: the callback runs at once";
  game->run(1);
  EXPECT_EQ(active(), 2);
  launch();
  EXPECT_EQ(trace.scenes(), (std::vector<int>{0, 2}));
}

TEST_F(LevelProgressTest, TheStartUpLoaderResumesTheStoredLevelOrLevelOne) {
  struct Case {
    int stored;  ///< 0: no key
    int loaded;
    bool warns;
  };
  const Case cases[] = {{0, 1, false}, {2, 2, false}, {8, 8, false}, {9, 1, true}, {-4, 1, true}};
  for (const Case& c : cases) {
    new_device();
    launch(0, false, c.stored);
    EXPECT_EQ(active(), c.loaded) << "stored " << c.stored;
    EXPECT_TRUE(trace.writes(strings::kKeyLevel).empty()) << "stored " << c.stored << ": the key is left as it is";
    EXPECT_EQ(game->store().get_int(strings::kKeyLevel, 0), c.stored);
    const bool warned =
        game->log_count("stored level " + std::to_string(c.stored) + " names no level; starting at level 1") == 1;
    EXPECT_EQ(warned, c.warns) << "stored " << c.stored;
  }
  // Build index 0 is the start-up scene itself, not a level.
  game->store().set_int(strings::kKeyLevel, 0);
  launch();
  EXPECT_EQ(active(), 1);
}

TEST_F(LevelProgressTest, TheStoredLevelAndTheLoadedSceneAreWorkedOutApart) {
  // Entered without the start-up scene, so there is no ads controller: the callback runs at once.
  // Level 4 is in this build, so the stored 3 moves on by one.
  new_device({1, 2, 3, 4, 7, 8});
  launch(7, false, 3);
  ui().next_level();
  game->run(1);
  EXPECT_EQ(trace.writes(strings::kKeyLevel), std::vector<int>{4});
  EXPECT_EQ(active(), 8);
  EXPECT_EQ(game->log_count("no ads controller; moving on without an interstitial"), 1);
}

TEST_F(LevelProgressTest, WhereTheStoredLevelPlusOneNamesNoLevelNextStoresTheLevelItLoads) {
  struct Case {
    const char* name;
    std::vector<int> levels;
    int scene;   ///< 0: through the start-up scene
    int stored;  ///< 0: no key
    int nexts;
    std::vector<int> writes;  ///< "Level" written by the nexts, in order
    std::vector<int> loaded;  ///< scenes loaded, from the first level on
    int resumes;              ///< the level the following start opens
  };
  const Case cases[] = {
      {"stored 3 playing 1", {1, 2, 3}, 1, 3, 1, {2}, {1, 2}, 2},
      {"stored 7, no such level", {1, 2, 3}, 0, 7, 3, {2, 3, 1}, {1, 2, 3, 1}, 1},
      {"the last level goes round", {1, 2, 3}, 0, 3, 1, {1}, {3, 1}, 1},
      {"going round, stored 1 + 1 names a level", {1, 2, 3}, 3, 1, 1, {2}, {3, 1}, 2},
      {"a fresh install to the end and round", {1, 2, 3}, 0, 0, 4, {2, 3, 1, 2}, {1, 2, 3, 1, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    new_device(c.levels);
    launch(c.scene, false, c.stored);
    for (int i = 0; i < c.nexts; ++i) {
      ui().next_level();
      game->run(1);
    }
    EXPECT_EQ(trace.writes(strings::kKeyLevel), c.writes);
    std::vector<int> loaded = trace.scenes();
    if (!loaded.empty() && loaded.front() == 0) {
      loaded.erase(loaded.begin());
    }
    EXPECT_EQ(loaded, c.loaded);
    launch();
    EXPECT_EQ(active(), c.resumes) << "the following start";
  }
}

TEST_F(LevelProgressTest, PastTheLastLevelTheLevelsGoRound) {
  launch(8, false, 8);
  ui().next_level();
  game->run(1);
  EXPECT_EQ(trace.writes(strings::kKeyLevel), std::vector<int>{1});
  EXPECT_EQ(active(), 1);
}

TEST_F(LevelProgressTest, RetryReloadsTheLevelAndChangesNoKey) {
  launch(0, false, 3);
  trace.clear();
  ui().retry_level();
  game->run(1);
  EXPECT_EQ(trace.scenes(), std::vector<int>{3});
  EXPECT_TRUE(trace.of("store").empty());
}

TEST_F(LevelProgressTest, LeavingWaitsForTheInterstitialAndTheCallbacksOutliveTheLevel) {
  launch(0, true);
  run_to(40.0);
  ui().next_level();
  ASSERT_EQ(shows(), 1);
  EXPECT_TRUE(trace.writes(strings::kKeyLevel).empty()) << "nothing is written while the ad shows";
  run_to(46.0);
  EXPECT_EQ(trace.writes(strings::kKeyLevel), std::vector<int>{2});
  EXPECT_EQ(active(), 2);
  // The same callback object is handed over again from the next level's screen manager.
  const services::CompletionCallback first = UiManager::shared_callbacks(game->world()).load_next_level;
  ui().next_level();
  EXPECT_EQ(UiManager::shared_callbacks(game->world()).load_next_level, first);
  game->run(1);
  EXPECT_EQ(active(), 3);
}

TEST_F(LevelProgressTest, FailureAdsAreAskedForFromTheSixthCallUntilTheCallbackResetsTheCount) {
  struct Case {
    const char* name;
    std::string calls;  ///< 'F' AdsFail, 'S' AdsFailS
    bool plain_callback;
  };
  const Case cases[] = {{"six AdsFail", "FFFFFF", true}, {"three of each", "FFFSSS", false}};
  for (const Case& c : cases) {
    new_device({1, 2});
    launch(0, true);
    run_to(40.0);
    for (std::size_t i = 0; i + 1 < c.calls.size(); ++i) {
      c.calls[i] == 'F' ? ui().count_fail_ad() : ui().count_fail_ad_second();
    }
    EXPECT_EQ(trace.writes(strings::kKeyFailAds), (std::vector<int>{1, 2, 3, 4, 5})) << c.name;
    EXPECT_EQ(shows(), 0) << c.name;
    c.calls.back() == 'F' ? ui().count_fail_ad() : ui().count_fail_ad_second();
    EXPECT_EQ(game->store().get_int(strings::kKeyFailAds), 6) << c.name << ": pending while the ad shows";
    EXPECT_EQ(shows(), 1) << c.name;
    EXPECT_EQ(UiManager::shared_callbacks(game->world()).reset_fail_ads != nullptr, c.plain_callback) << c.name;
    EXPECT_EQ(UiManager::shared_callbacks(game->world()).reset_fail_ads_second != nullptr, !c.plain_callback) << c.name;
    run_to(46.0);
    EXPECT_EQ(trace.writes(strings::kKeyFailAds), (std::vector<int>{1, 2, 3, 4, 5, 6, 0})) << c.name;
    EXPECT_EQ(active(), 1) << c.name << ": no scene load";
  }
}

TEST_F(LevelProgressTest, WhereTheCallbackRunsAtOnceTheCountGoesStraightBackToZero) {
  launch();
  for (int i = 0; i < 6; ++i) {
    ui().count_fail_ad();
  }
  EXPECT_EQ(trace.writes(strings::kKeyFailAds), (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
}

TEST_F(LevelProgressTest, TheFailureCountSurvivesARestart) {
  launch(0, true);
  for (int i = 0; i < 4; ++i) {
    ui().count_fail_ad();
  }
  launch(0, true);
  run_to(40.0);
  ui().count_fail_ad();
  EXPECT_EQ(shows(), 0);
  ui().count_fail_ad();
  EXPECT_EQ(shows(), 1) << "the second call after the restart is the sixth";
  EXPECT_EQ(trace.writes(strings::kKeyFailAds), (std::vector<int>{5, 6}));
}

TEST_F(LevelProgressTest, ACallbackThatNeverRunsLeavesTheCountAndTheNextCallAsksAgain) {
  launch(0, true);
  run_to(40.0);
  for (int i = 0; i < 6; ++i) {
    ui().count_fail_ad();
  }
  ASSERT_EQ(shows(), 1);
  trace.clear();
  // The ad has not reported its end yet; the next failure hands the callback over once more.
  ui().count_fail_ad();
  EXPECT_EQ(trace.writes(strings::kKeyFailAds).front(), 7);
  EXPECT_EQ(trace.count("ads", "load", strings::kPlacementInterstitial), 1)
      << "asked again: the used-up ad is reloaded";
  EXPECT_EQ(trace.writes(strings::kKeyFailAds), (std::vector<int>{7, 0})) << "that handover ran at once";
  run_to(46.0);
  EXPECT_EQ(trace.writes(strings::kKeyFailAds), (std::vector<int>{7, 0})) << "the replaced handover never runs";
}

}  // namespace
}  // namespace glide::testing
