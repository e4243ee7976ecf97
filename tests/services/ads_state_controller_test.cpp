#include "services/ads_state_controller.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/loop/frame_loop.hpp"
#include "platform/sdk/ad_service.hpp"
#include "platform/store/key_value_store.hpp"
#include "platform/web/web_system.hpp"
#include "service_fixture.hpp"
#include "services/ads_controller.hpp"
#include "services/game_strings.hpp"
#include "tiny_http_server.hpp"

namespace glide::testing {
namespace {

using platform::AdService;
using platform::webtest::TinyHttpServer;
using services::AdsController;
using services::AdsStateController;
namespace webtest = platform::webtest;

/// The services of the start-up scene, with the activation check asking `link`; `loader` adds
/// the stored-level loader, which loads level 1 at the end of the first frame.
std::string start_scene(const std::string& link, bool testing = false, bool loader = false) {
  std::string s = R"({"objects": [{"name": "Services", "components": [
      {"type": "AdsController", "testing": )" +
                  std::string(testing ? "true" : "false") + R"(},
      {"type": "AdsStateController", "stateLink": ")" +
                  link + R"("}]})";
  if (loader) {
    s += R"(, {"name": "Level Loader", "components": [{"type": "CorrectSceneLoader"}]})";
  }
  return s + "]}";
}

class AdsStateTest : public ::testing::Test {
 protected:
  void new_device(const std::map<std::string, std::string>& scenes) {
    game.reset();
    assets = std::make_unique<FixtureAssets>(scenes);
  }
  void launch() {
    game.reset();
    game = std::make_unique<Game>(assets->root(), assets->data());
    trace.clear();
    trace.attach(game->world());
    game->start(0);
  }
  /// Runs frames until `done` holds; false when it never did within a few seconds of wall time.
  bool run_until(const std::function<bool()>& done) {
    for (int frame = 0; frame < 2500; ++frame) {
      game->run(1);
      if (done()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  /// Runs frames until the check's request has ended, and one more.
  bool run_until_answered() {
    const bool answered = run_until([this] { return !trace.of("http").empty(); });
    game->run(1);
    return answered;
  }
  /// Runs a few frames with pauses, so a request that had been sent would be answered.
  void run_a_while() {
    for (int i = 0; i < 40; ++i) {
      game->run(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  [[nodiscard]] bool activated() { return game->store().has_key(strings::kKeyCheckedAdsState); }

  std::unique_ptr<FixtureAssets> assets;
  std::unique_ptr<Game> game;
  TraceRecorder trace;
};

/// The index of the first trace line matching `pred`, or -1.
template <class Pred>
int first_line(const std::vector<nlohmann::json>& lines, Pred pred) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (pred(lines[i])) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

TEST_F(AdsStateTest, OnlyAnExactAcceptedAnswerOrAFailedFetchActivatesAdvertising) {
  struct Case {
    std::string name;
    std::string link;  ///< a target on the local server when it starts with '/'
    bool activates;
    bool cut = false;  ///< longer than the web system keeps
  };
  std::vector<Case> cases;
  std::map<std::string, webtest::Reply> routes;
  const std::pair<const char*, bool> bodies[] = {
      {"true", true},  {"True", true}, {"TRUE", true},   {"true\n", false}, {" true", false},
      {"tRue", false}, {"yes", false}, {"false", false}, {"1", false},      {"", false},
  };
  for (std::size_t i = 0; i < std::size(bodies); ++i) {
    const std::string target = "/body" + std::to_string(i);
    routes[target] = webtest::answer(200, bodies[i].first);
    cases.push_back({"body '" + std::string(bodies[i].first) + "'", target, bodies[i].second});
  }
  // Past the body cap, with and without a Content-Length: the server answered, not with "true".
  const std::string oversized = "true" + std::string(platform::WebSystemOptions{}.max_body_bytes, ' ');
  routes["/oversized"] = webtest::answer(200, oversized);
  routes["/oversized-unsized"] = webtest::unsized(oversized);
  cases.push_back({"oversized 'true...'", "/oversized", false, true});
  cases.push_back({"oversized 'true...' without a length", "/oversized-unsized", false, true});
  // A transfer broken off by the server is a failed request, even after the start of "true".
  routes["/reset"] = webtest::reset_after("tr", 4);
  cases.push_back({"connection reset", "/reset", true});
  routes["/missing"] = webtest::answer(404, "true");
  routes["/broken"] = webtest::answer(500, "false");
  cases.push_back({"404", "/missing", true});
  cases.push_back({"500", "/broken", true});
  cases.push_back(
      {"refused connection", "http://127.0.0.1:" + std::to_string(webtest::closed_port()) + "/state", true});
  cases.push_back({"host that does not resolve", "http://glidelane-state.invalid/state.txt", true});
  TinyHttpServer server(routes, 60000);

  for (const Case& c : cases) {
    const std::string link = c.link.front() == '/' ? server.url(c.link) : c.link;
    new_device({{"00-start.json", start_scene(link)}});
    launch();
    EXPECT_EQ(trace.count("ads", "initialize"), 0) << c.name << ": nothing activated yet";
    ASSERT_TRUE(run_until_answered()) << c.name;
    const auto& lines = trace.lines();
    const int init = first_line(lines, [](const auto& l) { return l["event"] == "ads" && l["call"] == "initialize"; });
    const int store = first_line(lines, [](const auto& l) { return l["event"] == "store"; });
    if (c.activates) {
      EXPECT_EQ(trace.count("ads", "initialize"), 1) << c.name;
      EXPECT_EQ(trace.writes(strings::kKeyCheckedAdsState), std::vector<int>{1}) << c.name;
      EXPECT_LT(init, store) << c.name << ": advertising starts, then the activation is stored";
      EXPECT_TRUE(AdService::of(game->world())->initialized()) << c.name;
    } else {
      EXPECT_EQ(trace.count("ads", "initialize"), 0) << c.name;
      EXPECT_TRUE(trace.of("store").empty()) << c.name;
      EXPECT_FALSE(activated()) << c.name;
    }
    // The check writes nothing to the log; the web system names an answer it had to cut.
    const auto& log = game->world().log().lines();
    ASSERT_EQ(log.size(), c.cut ? 1U : 0U) << c.name;
    if (c.cut) {
      EXPECT_NE(log[0].text.find("is longer than"), std::string::npos) << log[0].text;
    }

    // The next start of the app asks again only while the device is not activated.
    const std::size_t asked = server.requests().size();
    launch();
    if (c.activates) {
      EXPECT_EQ(trace.count("ads", "initialize"), 1) << c.name << ": the controller starts advertising itself";
      run_a_while();
      EXPECT_TRUE(trace.of("http").empty()) << c.name << ": no request once activated";
      EXPECT_EQ(server.requests().size(), asked) << c.name;
    } else {
      ASSERT_TRUE(run_until_answered()) << c.name;
      EXPECT_EQ(trace.of("http").size(), 1U) << c.name << ": asked again";
    }
  }
}

TEST_F(AdsStateTest, AStoredActivationSendsNoRequest) {
  TinyHttpServer server({{"/state", webtest::answer(200, "true")}});
  // Stored in an earlier run, or by the ads controller's test mode in the same scene: every
  // creation step of a scene runs before its first start-up step.
  for (bool testing : {false, true}) {
    new_device({{"00-start.json", start_scene(server.url("/state"), testing)}});
    game = std::make_unique<Game>(assets->root(), assets->data());
    if (!testing) {
      game->store().set_int(strings::kKeyCheckedAdsState, 1);
    }
    trace.clear();
    trace.attach(game->world());
    game->start(0);
    run_a_while();
    EXPECT_TRUE(trace.of("http").empty()) << "testing " << testing;
    EXPECT_TRUE(server.requests().empty()) << "testing " << testing;
    EXPECT_EQ(trace.count("ads", "initialize"), 1) << "testing " << testing;
  }
}

TEST_F(AdsStateTest, TheAnswerIsHandledAfterALevelLoadByTheSurvivingCopy) {
  TinyHttpServer server({{"/state", webtest::answer(200, "True")}});
  new_device({{"00-start.json", start_scene(server.url("/state"), false, true)},
              {"01-level.json", R"({"objects": [{"name": "Level Stuff"}]})"}});
  launch();
  game->run(1);
  ASSERT_EQ(game->engine().scenes().active_build_index(), 1) << "loaded before any poll of the request";
  ASSERT_TRUE(trace.of("http").empty());
  AdsStateController* survivor = AdsStateController::instance(game->world()).get();
  ASSERT_NE(survivor, nullptr);
  ASSERT_TRUE(run_until_answered());
  EXPECT_EQ(AdsStateController::instance(game->world()).get(), survivor);
  EXPECT_EQ(trace.count("ads", "initialize"), 1);
  EXPECT_TRUE(activated());
}

TEST_F(AdsStateTest, ALaterCopyRemovesItselfAndItsRequestGoesWithIt) {
  TinyHttpServer server({{"/first", webtest::answer(200, "false")}, {"/second", webtest::answer(200, "true")}});
  new_device({{"00-start.json", start_scene(server.url("/first"))},
              {"01-more.json", object_scene("More Services", R"([{"type": "AdsStateController", "stateLink": ")" +
                                                                 server.url("/second") + R"("}])")}});
  launch();
  ASSERT_TRUE(run_until_answered());
  ASSERT_FALSE(activated());
  AdsStateController* first = AdsStateController::instance(game->world()).get();
  // What is in flight in the middle of each frame, after start-up and before the removals.
  std::size_t in_flight = 0;
  game->engine().loop().on(platform::FramePhase::Animate,
                           [&](double) { in_flight = game->world().system<platform::WebSystem>()->active_count(); });
  game->engine().scenes().load_scene(1);
  game->run(1);  // loaded at the end of this frame
  game->run(1);  // the copy starts, sends its request and is removed at the end of the frame
  EXPECT_EQ(in_flight, 1U) << "the copy still asks when the key is absent";
  EXPECT_EQ(game->world().system<platform::WebSystem>()->active_count(), 0U) << "and its request went with it";
  EXPECT_EQ(AdsStateController::instance(game->world()).get(), first);
  EXPECT_EQ(game->world().find("More Services"), nullptr);
  EXPECT_NE(game->world().find("Services"), nullptr);
  run_a_while();
  EXPECT_EQ(trace.of("http").size(), 1U) << "the copy's request never ended in an answer";
  EXPECT_EQ(trace.count("ads", "initialize"), 0);
  EXPECT_FALSE(activated());
}

TEST(AdsStateCut, AnAnswerCutToExactlyTrueIsStillNotPermission) {
  // A cap of four bytes keeps "true" of "trueish": the kept text matches, the answer does not.
  TinyHttpServer server({{"/state", webtest::unsized("trueish")}});
  platform::World world;
  world.log().set_quiet(true);
  auto& store = world.add_system(std::make_unique<platform::KeyValueStore>(world, ""));
  const auto& ads = world.add_system(std::make_unique<AdService>(world));
  auto& web =
      world.add_system(std::make_unique<platform::WebSystem>(world, platform::WebSystemOptions{.max_body_bytes = 4}));
  platform::FrameLoop loop(world);
  loop.on(platform::FramePhase::Clock, [&web](double) { web.poll(); });
  platform::GameObject& services = world.create_object("Services");
  services.add_component<AdsController>();
  services.add_component<AdsStateController>().state_link = server.url("/state");
  bool answered = false;
  world.trace().set_listener([&](const nlohmann::json& line) { answered = answered || line["event"] == "http"; });
  for (int frame = 0; frame < 2500 && !answered; ++frame) {
    EXPECT_TRUE(loop.run_frame(1.0 / 60.0).ok());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(answered);
  EXPECT_TRUE(loop.run_frame(1.0 / 60.0).ok());
  EXPECT_FALSE(store.has_key(strings::kKeyCheckedAdsState));
  EXPECT_FALSE(ads.initialized());
}

}  // namespace
}  // namespace glide::testing
