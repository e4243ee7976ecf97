/*
 * Checks what a social controller asks of the social and analytics SDKs, and how the SDK's hide
 * and show signals change the world's time scale. The fixture attaches a trace recorder before the
 * game starts, and simulated SDK behaviour is set through the engine options by outcome and frame
 * number. Tests then step an exact number of frames and compare the recorded calls, log lines,
 * time scale or rider position.
 */
#include "services/social_controller.hpp"

#include <gtest/gtest.h>

#include "level/ui_manager.hpp"
#include "platform/sdk/social_sdk.hpp"
#include "service_fixture.hpp"
#include "services/game_strings.hpp"

namespace glide::testing {
namespace {

using platform::SocialSdk;
using services::SocialController;

const std::string kSocialScene = object_scene("Social", R"([{"type": "SocialController"}])");

/// A level's screens with the social controller beside them.
std::string level_with_social() {
  nlohmann::json scene = nlohmann::json::parse(screens_scene());
  // The inner braces make the type entry an object and the pair around them a one-element array,
  // the form a scene's "components" list takes.
  scene["objects"].push_back({{"name", "Social"}, {"components", {{{"type", "SocialController"}}}}});
  return scene.dump();
}

class SocialControllerTest : public ::testing::Test {
 protected:
  // The hook runs on a built but unstarted game and before the recorder is attached, so SDK calls
  // made in it leave no lines in `trace`. No frame is run here, which lets tests count frames from
  // the start: run(1) and then run(118) end on frame 119.
  void open(const platform::EngineOptions& options = {}, const std::string& first = kSocialScene,
            const std::function<void(Game&)>& before_start = {}) {
    game.reset();
    assets = std::make_unique<FixtureAssets>(std::map<std::string, std::string>{
        {"00-first.json", first}, {"01-more.json", object_scene("More Social", R"([{"type": "SocialController"}])")}});
    game = std::make_unique<Game>(assets->root(), assets->data(), options);
    if (before_start) {
      before_start(*game);
    }
    trace.clear();
    trace.attach(game->world());
    game->start(0);
  }
  float time_scale() { return game->world().time().time_scale(); }
  float rider_z() { return game->object("Rider").transform().world_position().z; }

  std::unique_ptr<FixtureAssets> assets;
  std::unique_ptr<Game> game;
  TraceRecorder trace;
};

TEST_F(SocialControllerTest, AFirstStartInitialisesOnceThenActivatesAndLogsOneEvent) {
  open();
  EXPECT_EQ(trace.calls("analytics"), std::vector<std::string>{"initialize"}) << "when the component is enabled";
  game->run(1);
  EXPECT_EQ(trace.calls("social"), std::vector<std::string>{"initialize"});
  // Initialisation finishes some frames after it is asked for, so the two later calls need these
  // extra frames. The comparison also fixes their order: activation first, then the event.
  game->run(10);
  EXPECT_EQ(trace.calls("social"), (std::vector<std::string>{"initialize", "activate_app", "log_app_event"}));
  const nlohmann::json event = trace.of("social").back();
  EXPECT_EQ(event["name"], SocialSdk::kAppActivatedEvent);
  EXPECT_EQ(event["params"], (nlohmann::json{{SocialSdk::kContentIdParam, "App_Activated_Success"}}));
  EXPECT_FALSE(event.contains("value_to_sum"));
  EXPECT_EQ(game->world().log().lines().size(), 0U);
}

TEST_F(SocialControllerTest, AnSdkAlreadyInitialisedIsOnlyToldTheAppIsActive) {
  open({}, kSocialScene, [](Game& g) {
    SocialSdk& sdk = *SocialSdk::of(g.world());
    sdk.initialize([] {}, {});
    // Initialisation completes through ticks, and no frames run yet, so the SDK is ticked by hand
    // until it is ready before the controller exists in a running scene.
    for (int i = 0; i < 5; ++i) {
      sdk.tick(0.0);
    }
    ASSERT_TRUE(sdk.is_initialized());
  });
  game->run(10);
  // No "initialize" appears because the hook's own call was unrecorded and the controller makes
  // none. The activation event is absent too: it follows only a start-up the controller asked for.
  EXPECT_EQ(trace.calls("social"), std::vector<std::string>{"activate_app"});
}

TEST_F(SocialControllerTest, AFailedStartUpWritesOnlyTheFailureLine) {
  platform::EngineOptions options;
  options.sdk.social.init_fails = true;
  open(options);
  // Twenty frames leave room for a second attempt or a late activation, either of which would add
  // to the recorded calls.
  game->run(20);
  EXPECT_EQ(trace.calls("social"), std::vector<std::string>{"initialize"}) << "not asked again";
  const auto& lines = game->world().log().lines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].text, strings::kLogSocialInitFailed);
  EXPECT_EQ(lines[0].level, platform::LogLevel::Info);
}

TEST_F(SocialControllerTest, TheSdkHidingTheGameStopsTimeEvenMidRide) {
  platform::EngineOptions options;
  options.sdk.social.hide_frame = 120;
  options.sdk.social.show_frame = 200;
  open(options, level_with_social());
  game->run(1);
  // The title page holds the time scale at 0, so it must be closed first or the hide on frame 120
  // would change nothing visible.
  game->component<level::UiManager>("Canvas").close_title();
  game->run(118);  // frame 119
  EXPECT_FLOAT_EQ(time_scale(), 1.0F);
  game->run(1);  // frame 120
  EXPECT_FLOAT_EQ(time_scale(), 0.0F);
  // Taken once time has stopped, so the same value serves both checks: equal up to frame 199, and
  // smaller than the position ten frames after the show on frame 200.
  const float z = rider_z();
  game->run(79);  // frame 199
  EXPECT_FLOAT_EQ(rider_z(), z) << "the ride stands still while hidden";
  game->run(1);
  EXPECT_FLOAT_EQ(time_scale(), 1.0F);
  game->run(10);
  EXPECT_GT(rider_z(), z);
}

TEST_F(SocialControllerTest, TheSdkShowingTheGameRestartsTimeEvenBehindTheTitlePage) {
  platform::EngineOptions options;
  // No hide comes before this show, so the signal sets the scale to 1 whatever had stopped time,
  // here the title page's pause.
  options.sdk.social.show_frame = 60;
  open(options, level_with_social());
  game->run(59);
  EXPECT_FLOAT_EQ(time_scale(), 0.0F) << "paused behind the title";
  const float z = rider_z();
  game->run(1);
  EXPECT_FLOAT_EQ(time_scale(), 1.0F);
  EXPECT_TRUE(game->object("Title").active_self());
  game->run(30);
  EXPECT_GT(rider_z(), z) << "the level runs behind its title page";
}

TEST_F(SocialControllerTest, ALaterCopyRemovesItself) {
  open();
  // Lets the first copy finish its start-up and log its event, so a second event after the load
  // could only come from the new copy.
  game->run(10);
  SocialController* first = game->world().find_object_of_type<SocialController>();
  game->engine().scenes().load_scene(1);
  game->run(2);
  EXPECT_EQ(game->world().find("More Social"), nullptr);
  ASSERT_NE(game->world().find("Social"), nullptr) << "the first copy survives the load";
  EXPECT_EQ(game->world().find_objects_of_type<SocialController>(), std::vector<SocialController*>{first});
  EXPECT_EQ(trace.count("social", "log_app_event"), 1) << "the app's activation is logged once";
}

TEST_F(SocialControllerTest, EveryEnablingAsksTheAnalyticsSdkAgain) {
  open();
  game->run(1);
  SocialController& social = game->component<SocialController>("Social");
  // No frame runs between the switches, so the analytics call happens inside set_enabled(true)
  // itself. The start gives one call and the two re-enablings one each, three in all; disabling
  // adds none.
  social.set_enabled(false);
  social.set_enabled(true);
  social.set_enabled(false);
  social.set_enabled(true);
  EXPECT_EQ(trace.calls("analytics"), (std::vector<std::string>{"initialize", "initialize", "initialize"}));
  EXPECT_EQ(trace.count("social", "initialize"), 1) << "the social SDK is started once";
}

}  // namespace
}  // namespace glide::testing
