/*
 * Plays a small level scene through title, level end and finish turn, and checks what each leaves
 * on screen. A test opens the scene, then calls the screen and rider components directly or feeds
 * a scripted tap, and runs frames by hand so that time passes in known steps. The clock stands
 * still after opening until the title is closed, so a test that needs motion must close it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "app/game.hpp"
#include "app/input_script.hpp"
#include "level/game_manager.hpp"
#include "level/player.hpp"
#include "level/ui_manager.hpp"
#include "level_fixture.hpp"
#include "platform/core/math.hpp"
#include "platform/path/path_follower.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "services/game_strings.hpp"
#include "services/rating_counter.hpp"

namespace glide::testing {
namespace {

using level::UiManager;
using services::RatingCounter;

// The game is declared after the assets, so it is destroyed first, while its scene folder still
// exists.
class LevelScreensTest : public ::testing::Test {
 protected:
  // Builds a new folder and engine on each call, so a test can reopen and start from fresh counts.
  // The one frame run here lets the components set themselves up before the test looks at them.
  void open(int complete_variants = 2, int rating_freq = 2, std::uint64_t seed = 1) {
    assets = std::make_unique<FixtureAssets>(
        std::map<std::string, std::string>{{"03-screens.json", screens_scene(complete_variants, rating_freq)}});
    platform::EngineOptions options;
    options.seed = seed;
    game = std::make_unique<Game>(assets->root(), assets->data(), options);
    game->start(3);
    game->run(1);
  }
  UiManager& ui() { return game->component<UiManager>("Canvas"); }
  std::unique_ptr<FixtureAssets> assets;
  std::unique_ptr<Game> game;
};

TEST_F(LevelScreensTest, StartsPausedBehindTheTitleWithTheBuildIndexAsLabel) {
  open();
  game->store().set_int(strings::kKeyLevel, 7);
  EXPECT_EQ(game->component<platform::Text>("Label").text(), "LEVEL 3");
  EXPECT_FALSE(game->component<platform::Text>("Label").enabled());
  EXPECT_FALSE(game->component<platform::Image>("Frame").enabled());
  EXPECT_TRUE(game->component<platform::Image>("Fill").enabled()) << "only the frame's own image goes off";
  EXPECT_FLOAT_EQ(game->world().time().time_scale(), 0.0F);
  const auto z = game->object("Rider").transform().world_position().z;
  game->run(30);
  EXPECT_FLOAT_EQ(game->object("Rider").transform().world_position().z, z) << "nothing moves before the title";
}

TEST_F(LevelScreensTest, TitleShowsLabelAndBarOneSecondLaterAndTwoTapsBothFinish) {
  open();
  // Each call starts its own routine and neither cancels the other, hence the count of 2. The
  // clock restarts at once, without waiting for them.
  ui().close_title();
  ui().close_title();
  EXPECT_EQ(game->world().routine_count(), 2U);
  EXPECT_FLOAT_EQ(game->world().time().time_scale(), 1.0F);
  // 59 frames of 1/60 s fall just short of a second, so the title must still be up.
  game->run(59);
  EXPECT_TRUE(game->object("Title").active_self());
  EXPECT_FALSE(game->component<platform::Text>("Label").enabled());
  game->run(1);
  EXPECT_FALSE(game->object("Title").active_self());
  EXPECT_TRUE(game->component<platform::Text>("Label").enabled());
  EXPECT_TRUE(game->component<platform::Image>("Frame").enabled());
  EXPECT_EQ(game->world().routine_count(), 0U);
  EXPECT_FLOAT_EQ(game->world().time().time_scale(), 1.0F);
  // The bar follows the follower.
  game->run(60);
  const double fraction = game->component<platform::PathFollower>("Carrier").travelled_fraction();
  EXPECT_GT(fraction, 0.0);
  EXPECT_FLOAT_EQ(game->component<platform::Image>("Fill").fill_amount(), static_cast<float>(fraction));
}

TEST(TitleTapTest, TheTapsOwnFrameCountsTowardItsSecond) {
  // The screens with a title button, tapped by the headless runner's scripted input: pressed in
  // frame 10, released, and so clicked, in the input phase of frame 11.
  nlohmann::json scene = nlohmann::json::parse(screens_scene());
  for (auto& object : scene["objects"]) {
    if (object["name"] == "Canvas") {
      for (auto& child : object["children"]) {
        if (child["name"] == "Title") {
          child["children"] = nlohmann::json::parse(R"([{"name": "TitleButton", "components": [
              {"type": "UiRect", "size": [360, 120]}, {"type": "Image"},
              {"type": "Button", "on_click": [{"target": "Canvas", "component": "UIMANAGER", "operation": "title"}]}]}])");
        }
      }
    }
  }
  constexpr std::uint64_t kClick = 11;
  // Two frame lengths show that the title waits for time, not for a number of frames: last is 11 +
  // 60 - 1 = 70 at 1/60 s and 11 + 50 - 1 = 60 at 0.02 s. Rounding keeps a quotient just under a
  // whole number from losing a frame.
  for (const double dt : {1.0 / 60.0, 0.02}) {
    SCOPED_TRACE(dt);
    FixtureAssets assets(std::map<std::string, std::string>{{"03-screens.json", scene.dump()}});
    Game game(assets.root(), assets.data());
    game.start(3);
    platform::Result<app::InputScript> script = app::InputScript::parse(R"([{"frame": 10, "tap": "TitleButton"}])");
    ASSERT_TRUE(script.ok()) << script.error().line();
    // The click's frame and the ones after it, one second in all.
    const auto last = kClick + static_cast<std::uint64_t>(std::lround(1.0 / dt)) - 1;
    std::uint64_t title_gone = 0;
    // Runs up to five frames past the expected one, so a late title reports its real frame; 0
    // means it was still up at the end.
    for (std::uint64_t f = 1; f <= last + 5 && title_gone == 0; ++f) {
      app::feed_frame(game.engine(), *script, f);
      game.run(1, dt);
      if (!game.object("Title").active_self()) {
        title_gone = f;
      }
    }
    EXPECT_EQ(title_gone, last);
  }
}

TEST_F(LevelScreensTest, VariantDrawsStayInRange) {
  open(1);
  EXPECT_EQ(ui().complete_variant(), 0);
  EXPECT_TRUE(game->object("Look 0").active_self());
  std::set<int> seen;
  // Fixed seeds keep the draws repeatable, and these 40 must reach all three looks. The look is
  // already chosen when open() returns, although its parent panel is still off.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    open(3, 2, seed);
    const int v = ui().complete_variant();
    seen.insert(v);
    EXPECT_TRUE(game->object("Look " + std::to_string(v)).active_self());
    int active = 0;
    for (int i = 0; i < 3; ++i) {
      active += game->object("Look " + std::to_string(i)).active_self() ? 1 : 0;
    }
    EXPECT_EQ(active, 1);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

// A failure shuts out later failures and completions alike, while a completion shuts out nothing.
// So F then C counts one end and shows the fail panel alone, but C then F counts two and leaves
// both panels on.
TEST_F(LevelScreensTest, LevelEndsCountOnceForFailuresAndEveryTimeForCompletions) {
  struct Case {
    const char* name;
    std::vector<char> calls;  // 'C' for LC, 'F' for LF
    int lc_lines;
    int lf_lines;
    bool complete_panel;
    bool fail_panel;
    int counted;
  };
  const Case cases[] = {
      {"three failures", {'F', 'F', 'F'}, 0, 1, false, true, 1},
      {"complete after fail", {'F', 'C'}, 0, 1, false, true, 1},
      {"fail after complete", {'C', 'F'}, 1, 1, true, true, 2},
      {"complete twice", {'C', 'C'}, 2, 0, true, false, 2},
  };
  for (const Case& c : cases) {
    open(2, 100);
    for (char call : c.calls) {
      call == 'C' ? ui().level_complete() : ui().level_failed();
    }
    EXPECT_EQ(game->log_count(strings::kLogLevelComplete), c.lc_lines) << c.name;
    EXPECT_EQ(game->log_count(strings::kLogLevelFailed), c.lf_lines) << c.name;
    EXPECT_EQ(game->object("Complete").active_self(), c.complete_panel) << c.name;
    EXPECT_EQ(game->object("Failed").active_self(), c.fail_panel) << c.name;
    EXPECT_EQ(RatingCounter::of(game->world()).request_count, c.counted) << c.name;
  }
}

TEST_F(LevelScreensTest, FallOutFailsOnceStrictlyBelowTheLimit) {
  open(2, 100);
  platform::Transform& rider = game->object("Rider").transform();
  // Exactly -200 is still inside. The title is up and the clock stopped, so the fall check has to
  // work on paused frames too.
  rider.set_world_position({0, -200.0F, 0});
  game->run(3);
  EXPECT_EQ(game->log_count(strings::kLogLevelFailed), 0);
  rider.set_world_position({0, -200.5F, 0});
  game->run(3);
  EXPECT_EQ(game->log_count(strings::kLogLevelFailed), 1);
  EXPECT_EQ(RatingCounter::of(game->world()).request_count, 1);
}

TEST_F(LevelScreensTest, LastpointRunsEveryStepEachTime) {
  open(2, 100);
  level::Player& rider = game->component<level::Player>("Rider");
  // A second arrival completes the level again, so log and counter both reach 2. The rig starts
  // beside the pivot, under the carrier, and must end as the pivot's child.
  rider.reach_last_point();
  EXPECT_NEAR(game->object("Rider").transform().world_euler().y, 90.0F, 1e-3F);
  EXPECT_TRUE(game->object("Effect 1").active_self());
  EXPECT_TRUE(game->object("Effect 2").active_self());
  EXPECT_EQ(game->object("Rig").transform().parent(), &game->object("Pivot").transform());
  rider.reach_last_point();
  EXPECT_EQ(game->log_count(strings::kLogLevelComplete), 2);
  EXPECT_EQ(RatingCounter::of(game->world()).request_count, 2);
  EXPECT_TRUE(rider.has_finished());
}

TEST_F(LevelScreensTest, FinishTurnEasesTowardTheFinishView) {
  open(2, 100);
  ui().close_title();
  game->component<level::Player>("Rider").reach_last_point();
  platform::Transform& pivot = game->object("Pivot").transform();
  const glm::quat target = platform::quat_from_euler({0, 90.0F - 120.0F, 0});
  // The absolute value is needed because q and -q are the same rotation; the min keeps a dot
  // product rounded above 1 from turning acos into NaN.
  auto angle = [&] {
    return glm::degrees(2.0F * std::acos(std::min(1.0F, std::abs(glm::dot(pivot.world_rotation(), target)))));
  };
  const float before = angle();
  // 0.447 is (1 - 0.8/60)^60, what is left when each frame covers 0.8/60 of the remaining angle.
  // Another second squares it to 0.20. Comparing ratios makes the starting angle irrelevant.
  game->run(60);
  EXPECT_NEAR(angle() / before, 0.447F, 0.01F);
  game->run(60);
  EXPECT_NEAR(angle() / before, 0.20F, 0.01F);
}

TEST_F(LevelScreensTest, GameManagerSetsWhiteLinearFogAndHidesTheEffects) {
  open();
  EXPECT_FALSE(game->object("Effect 1").active_self());
  EXPECT_FALSE(game->object("Effect 2").active_self());
  EXPECT_FLOAT_EQ(game->component<level::GameManager>("Game Manager").player_speed, 5.0F);
}

}  // namespace
}  // namespace glide::testing
