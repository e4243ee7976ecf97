/*
 * Checks how the social SDK starts, hides and shows the game, and traces its calls, with time
 * moved by hand. The fixture advances the world's clock and then ticks the SDK, because hiding and
 * showing are tied to frame numbers while starting is counted in ticks. Callbacks passed to
 * initialize() run from those ticks, and the tests record them in local counters and lists. SDK
 * calls are read back from the world's trace.
 */
#include "platform/sdk/social_sdk.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/game_object.hpp"

namespace glide::platform {
namespace {

// Has no behaviour; it exists so that callbacks can be tied to something that gets destroyed.
class Owner final : public Component {
 public:
  static constexpr const char* kTypeName = "SocialOwner";
};

// Builds options with a short start. A frame that is not given stays empty.
SocialSdkOptions options(int init_ticks, bool init_fails, std::optional<std::uint64_t> hide_frame = std::nullopt,
                         std::optional<std::uint64_t> show_frame = std::nullopt) {
  SocialSdkOptions o;
  o.init_ticks = init_ticks;
  o.init_fails = init_fails;
  o.hide_frame = hide_frame;
  o.show_frame = show_frame;
  return o;
}

class SocialSdkTest : public ::testing::Test {
 protected:
  // Points `sdk` at the new one, which frames() then ticks, so call it before initialize().
  void make_sdk(SocialSdkOptions options) { sdk = &world.add_system(std::make_unique<SocialSdk>(world, options)); }
  void SetUp() override {
    world.log().set_quiet(true);
    world.trace().set_listener([this](const nlohmann::json& line) {
      if (line["event"] == "social") {
        nlohmann::json copy = line;
        copy.erase("frame");
        copy.erase("event");
        trace.push_back(copy);
      }
    });
    make_sdk({});
  }
  /// One frame: the clock advances, then the SDK ticks (as in the frame loop's clock phase).
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The clock goes first so that the SDK sees the number of the frame it is ticking in.
      world.time().begin_frame(1.0 / 60.0);
      sdk->tick(1.0 / 60.0);
    }
  }

  World world;
  SocialSdk* sdk = nullptr;
  std::vector<nlohmann::json> trace;
};

TEST_F(SocialSdkTest, InitialisationCompletesAFewTicksLater) {
  int completions = 0;
  bool initialized_at_completion = false;
  sdk->initialize(
      [&] {
        ++completions;
        // Reads the state from inside the callback: the flag has to be set before the callback
        // runs, not after.
        initialized_at_completion = sdk->is_initialized();
      },
      nullptr);
  EXPECT_FALSE(sdk->is_initialized());
  // With the default options the start takes three ticks: nothing after two, done after the third,
  // and not repeated in the ten that follow.
  frames(2);
  EXPECT_EQ(completions, 0);
  frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(initialized_at_completion);
  frames(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(trace, (std::vector<nlohmann::json>{{{"call", "initialize"}}}));
}

TEST_F(SocialSdkTest, AFailedInitialisationStillCompletesButStaysUninitialised) {
  make_sdk(options(1, true));
  int completions = 0;
  sdk->initialize([&] { ++completions; }, nullptr);
  frames(5);
  // Completion does not mean success, so callers have to ask is_initialized() afterwards.
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(sdk->is_initialized());
}

TEST_F(SocialSdkTest, EachRequestCompletesOnItsOwn) {
  std::vector<int> order;
  sdk->initialize([&] { order.push_back(1); }, nullptr);
  frames(1);
  // Asked for one tick after the first request; both callbacks run, in the order of the requests.
  sdk->initialize([&] { order.push_back(2); }, nullptr);
  frames(10);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(sdk->initialize_requests(), 2);
}

TEST_F(SocialSdkTest, TheSdkHidesAndShowsTheGameAtTheFramesOfItsOptions) {
  // Starts in one tick, hides at frame 5 and shows again at frame 9.
  make_sdk(options(1, false, 5, 9));
  std::vector<std::pair<std::uint64_t, bool>> calls;
  frames(6);  // past the hide frame before anyone asked the SDK to start: nothing to hide yet
  sdk->initialize(nullptr, [&](bool shown) { calls.emplace_back(world.time().frame(), shown); });
  frames(1);
  EXPECT_TRUE(sdk->hiding_game());
  frames(5);
  EXPECT_FALSE(sdk->hiding_game());
  // The start comes at frame 7, when the hide frame has passed, so the hide is delivered at once
  // with 7. The show still comes at its own frame, 9.
  EXPECT_EQ(calls, (std::vector<std::pair<std::uint64_t, bool>>{{7, false}, {9, true}}));
  frames(20);
  EXPECT_EQ(calls.size(), 2U);
}

TEST_F(SocialSdkTest, CallbacksOfADestroyedOwnerNeverRun) {
  make_sdk(options(3, false, 4));
  GameObject& object = world.create_object("controller");
  Owner& owner = object.add_component<Owner>();
  int completions = 0;
  int hides = 0;
  // Passing the owner is what ties both callbacks to the object destroyed next.
  sdk->initialize([&] { ++completions; }, [&](bool) { ++hides; }, &owner);
  world.destroy(object);
  world.flush_destroyed();
  frames(10);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(hides, 0);
  EXPECT_TRUE(sdk->is_initialized());  // the SDK itself still started
}

TEST_F(SocialSdkTest, AThrowingCallbackBecomesAWarning) {
  sdk->initialize([] { throw std::runtime_error("bug"); }, nullptr);
  // Two ticks more than the start needs, so a callback that ran again would add a second warning.
  frames(5);
  ASSERT_EQ(world.log().lines().size(), 1U);
  EXPECT_EQ(world.log().lines()[0].level, LogLevel::Warning);
}

TEST_F(SocialSdkTest, ActivationAndAppEventsAreTraced) {
  sdk->activate_app();
  // With no value to sum, the traced line has no "value_to_sum" field at all; the next event shows
  // it present.
  sdk->log_app_event(SocialSdk::kAppActivatedEvent, std::nullopt,
                     {{SocialSdk::kContentIdParam, "App_Activated_Success"}});
  sdk->log_app_event("level_done", 2.5, {{"level", 3}, {"mode", "ride"}});
  const std::vector<nlohmann::json> expected = {
      {{"call", "activate_app"}},
      {{"call", "log_app_event"}, {"name", "app_activated"}, {"params", {{"content_id", "App_Activated_Success"}}}},
      {{"call", "log_app_event"},
       {"name", "level_done"},
       {"params", {{"level", 3}, {"mode", "ride"}}},
       {"value_to_sum", 2.5}},
  };
  EXPECT_EQ(trace, expected);
}

}  // namespace
}  // namespace glide::platform
