#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/world.hpp"
#include "platform/loop/frame_loop.hpp"

namespace glide::platform {
namespace {

// A function-local static that outlives each test, so entries of an earlier test stay until
// someone clears them.
std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

/// Records every hook with the frame it ran in.
class Recorder final : public Component {
 public:
  static constexpr const char* kTypeName = "Recorder";
  // Delayed calls find their target by name, so invoke("ping") depends on this registration.
  static void describe(TypeBuilder<Recorder>& t) { t.method("ping", &Recorder::ping); }

  void awake() override { log("awake"); }
  void start() override { log("start"); }
  void fixed_update() override { log("fixed"); }
  void update() override {
    log("update");
    if (routine_on_update) {
      // Cleared before the routine starts, so later updates do not start a second one.
      routine_on_update = false;
      start_routine(wait_then_log());
    }
  }
  void late_update() override { log("late"); }
  void on_trigger_begin(const Contact& other) override { log("trigger:" + other.tag); }
  void on_destroy() override { log("destroy"); }
  void ping() { log("ping"); }

  // The two entries mark the frame in which the routine was started and the frame in which the
  // loop resumed it.
  Routine wait_then_log() {
    log("routine-first-step");
    co_await WaitSeconds(0.05);
    log("routine-resumed");
  }

  bool routine_on_update = false;

 private:
  // Builds entries such as "1:A:update" from frame number, object name and hook. The tests compare
  // these strings literally, so a change of format breaks their lists.
  void log(const std::string& what) {
    events().push_back(std::to_string(world().time().frame()) + ":" + game_object().name() + ":" + what);
  }
};

/// Reports one trigger contact for a receiver on every step.
class FakePhysics final : public PhysicsStepper {
 public:
  // Counts the step even without a receiver, so tests that only need the number of steps can leave
  // it unset.
  void step(float /*dt*/, std::vector<ContactEvent>& out) override {
    ++steps;
    if (receiver) {
      out.push_back({ContactKind::TriggerBegin, receiver, Contact{{}, {}, "PAD"}});
    }
  }
  // A handle turns empty once its object is destroyed, and then no further contact is reported for
  // it.
  Handle<GameObject> receiver;
  int steps = 0;
};

class FrameOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events().clear();
    world.log().set_quiet(true);
    loop.set_physics(&physics);
  }
  World world;
  FrameLoop loop{world};
  FakePhysics physics;
};

// Awake runs inside add_component, before a frame has begun, and so carries frame 0. The contact
// reported by the step arrives after the fixed hook and before the update.
TEST_F(FrameOrderTest, PhasesRunInTheDesignedOrder) {
  GameObject& a = world.create_object("A");
  a.add_component<Recorder>();
  physics.receiver = &a;
  ASSERT_TRUE(loop.run_frame(0.02).ok());  // exactly one physics step is due
  const std::vector<std::string> want = {"0:A:awake",       "1:A:start",  "1:A:fixed",
                                         "1:A:trigger:PAD", "1:A:update", "1:A:late"};
  EXPECT_EQ(events(), want);
}

// A frame of zero length has no physics step due, so no fixed entries appear, yet start, update
// and late update still run. Each phase finishes for both objects before the next begins.
TEST_F(FrameOrderTest, EveryCreationBeforeAnyStartAndStartBeforeFirstFrame) {
  GameObject& a = world.create_object("A");
  GameObject& b = world.create_object("B");
  a.add_component<Recorder>();
  b.add_component<Recorder>();
  ASSERT_TRUE(loop.run_frame(0.0).ok());
  EXPECT_EQ(events(), (std::vector<std::string>{"0:A:awake", "0:B:awake", "1:A:start", "1:B:start", "1:A:update",
                                                "1:B:update", "1:A:late", "1:B:late"}));
}

/// Pauses the world at its start-up, as a level behind its title page does, and keeps what the
/// frame's per-frame step saw.
class Pauser final : public Component {
 public:
  static constexpr const char* kTypeName = "Pauser";
  void start() override { world().set_time_scale(0.0F); }
  void update() override { seen_dt = world().time().delta_time(); }
  // Starts at -1 so that a reading of 0 proves the update ran and saw a stopped clock.
  float seen_dt = -1.0F;
};

TEST(FramePauseTest, ATimeScaleSetByAStartUpHoldsInItsOwnFrame) {
  struct Case {
    double dt;
    int steps_once_running;  ///< physics steps of the first frame at time scale 1
  };
  // With a step of 0.02 s, a running frame of 1/60 s is too short for a step, 0.02 s gives one,
  // and 0.05 s gives two with 0.01 s left over.
  for (const Case& c : {Case{1.0 / 60.0, 0}, Case{0.02, 1}, Case{0.05, 2}}) {
    const double dt = c.dt;
    SCOPED_TRACE(dt);
    events().clear();
    World world;
    world.log().set_quiet(true);
    FrameLoop loop(world);
    FakePhysics physics;
    loop.set_physics(&physics);
    GameObject& a = world.create_object("A");
    // The delay is shorter than all three frame lengths, so even one frame of leaked game time
    // would fire the call and lower the pending count.
    a.add_component<Recorder>().invoke("ping", 0.001F);
    Pauser& pauser = a.add_component<Pauser>();
    ASSERT_TRUE(loop.run_frame(dt).ok());
    EXPECT_EQ(physics.steps, 0) << "no physics step in the paused scene's first frame";
    EXPECT_EQ(pauser.seen_dt, 0.0F);
    EXPECT_DOUBLE_EQ(world.time().game_time(), 0.0);
    EXPECT_DOUBLE_EQ(world.time().real_time(), dt) << "real time runs on";
    EXPECT_EQ(world.pending_call_count(), 1U) << "no scaled time reached the delayed call";
    for (int i = 0; i < 10; ++i) {
      ASSERT_TRUE(loop.run_frame(dt).ok());
    }
    EXPECT_EQ(physics.steps, 0);
    world.set_time_scale(1.0F);
    ASSERT_TRUE(loop.run_frame(dt).ok());
    EXPECT_EQ(world.pending_call_count(), 0U);
    // Eleven paused frames came before this one. Had they fed the physics clock, the 1/60 s case
    // would have some 0.2 s to work off instead of less than one step.
    EXPECT_EQ(physics.steps, c.steps_once_running) << "no backlog piled up while paused";
  }
}

TEST_F(FrameOrderTest, EverythingAFrameDoesCarriesItsNumberInputIncluded) {
  GameObject& a = world.create_object("A");
  a.add_component<Recorder>();
  std::vector<std::uint64_t> input_frames;
  // The handler sees 1 in the first frame, which shows that the number is advanced before the
  // input phase and not after it.
  loop.on(FramePhase::Input, [&](double) {
    input_frames.push_back(world.time().frame());
    world.record("probe", {});
  });
  std::vector<std::uint64_t> traced;
  // The listener keeps every line it is given, so the comparison below also fails if something
  // other than the probe is traced during these frames.
  world.trace().set_listener([&](const nlohmann::json& line) { traced.push_back(line["frame"].get<std::uint64_t>()); });
  ASSERT_TRUE(loop.run_frame(0.02).ok());
  ASSERT_TRUE(loop.run_frame(0.02).ok());
  EXPECT_EQ(input_frames, (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(traced, (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(events().front(), "0:A:awake") << "created before the first frame";
  EXPECT_EQ(events()[1], "1:A:start");
}

TEST_F(FrameOrderTest, RoutinesAndDelayedCallsRunAfterUpdatesAndBeforeLateUpdates) {
  GameObject& a = world.create_object("A");
  Recorder& r = a.add_component<Recorder>();
  r.routine_on_update = true;
  r.invoke("ping", 0.04F);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(loop.run_frame(1.0 / 60.0).ok());
  }
  // Holds the entries of frames 3 and 4, picked by their number prefix.
  std::vector<std::string> frame3;
  for (const auto& e : events()) {
    if (e.rfind("3:", 0) == 0 || e.rfind("4:", 0) == 0) {
      frame3.push_back(e);
    }
  }
  // The first step runs within start_routine (in update of frame 1, at 1/60 s); its 0.05 s are
  // over at 4/60 s, in frame 4. The call asked for 0.04 s after 0 falls due in frame 3 (0.05 s).
  EXPECT_NE(std::find(events().begin(), events().end(), "1:A:routine-first-step"), events().end());
  // Both frames contain one fixed step: game time passes 0.04 s in frame 3 and 0.06 s in frame 4.
  EXPECT_EQ(frame3, (std::vector<std::string>{"3:A:fixed", "3:A:update", "3:A:ping", "3:A:late", "4:A:fixed",
                                              "4:A:update", "4:A:routine-resumed", "4:A:late"}));
}

TEST_F(FrameOrderTest, DestructionHappensAtTheEndOfTheFrame) {
  GameObject& a = world.create_object("A");
  a.add_component<Recorder>();
  // The animate handler runs in each frame, so it looks the object up through a handle instead of
  // keeping a reference that would dangle after the destruction.
  Handle<GameObject> h = &a;
  loop.on(FramePhase::Animate, [&](double) {
    if (GameObject* o = h.get()) {
      world.destroy(*o);
    }
  });
  ASSERT_TRUE(loop.run_frame(0.0).ok());
  EXPECT_EQ(events().back(), "1:A:destroy");
  EXPECT_EQ(events()[events().size() - 2], "1:A:late") << "late handlers still run in the frame of the request";
  EXPECT_TRUE(h.empty());
}

TEST_F(FrameOrderTest, TimeScaleZeroStopsPhysicsAndScaledWaitsButNotRealTime) {
  GameObject& a = world.create_object("A");
  Recorder& r = a.add_component<Recorder>();
  r.invoke("ping", 0.01F);
  world.set_time_scale(0.0F);
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(loop.run_frame(1.0 / 60.0).ok());
  }
  EXPECT_EQ(physics.steps, 0);
  EXPECT_EQ(world.pending_call_count(), 1U);
  // Thirty frames of 1/60 s make 0.5 s of real time, though no game time has passed.
  EXPECT_NEAR(world.time().real_time(), 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(world.time().game_time(), 0.0);
  world.set_time_scale(1.0F);
  // One running frame, about 0.017 s, covers the whole 0.01 s delay, which the pause left
  // untouched.
  ASSERT_TRUE(loop.run_frame(1.0 / 60.0).ok());
  EXPECT_EQ(world.pending_call_count(), 0U);
}

// Sixty additions of 1/60 in floating point need not give exactly 1.0. The wait must still end on
// frame 60 and not slip to 61 because of a rounding error.
TEST_F(FrameOrderTest, OneSecondWaitOfSixtiethsFiresOnTheSixtiethFrame) {
  GameObject& a = world.create_object("A");
  Recorder& r = a.add_component<Recorder>();
  r.invoke("ping", 1.0F);
  int fired_at = 0;
  // The loop allows two frames beyond the expected one, so a late call is reported with its frame
  // number; 0 means it did not fire.
  for (int i = 1; i <= 62 && fired_at == 0; ++i) {
    ASSERT_TRUE(loop.run_frame(1.0 / 60.0).ok());
    if (world.pending_call_count() == 0) {
      fired_at = i;
    }
  }
  EXPECT_EQ(fired_at, 60);
}

/// Waits once on a routine, then notes the frame it resumed in.
class Waiting final : public Component {
 public:
  static constexpr const char* kTypeName = "Waiting";
  static void describe(TypeBuilder<Waiting>& t) { t.method("done", &Waiting::done); }
  Routine wait(double seconds) {
    co_await WaitSeconds(seconds);
    done();
  }
  // Both the routine and the delayed call end here, so one field measures either kind of wait.
  void done() { ended_in = world().time().frame(); }
  // Frames count from 1, so 0 means the wait is still running.
  std::uint64_t ended_in = 0;
};

TEST(CountdownTest, EveryWaitEndsInTheFrameItsTimeRunsOut) {
  // The game's own waits: the title's 1 s and the banner's 0.5 s retry are routine waits,
  // "playerkill" is a delayed call 0.3 s after the crash.
  struct Wait {
    const char* name;
    double seconds;
    bool routine;
  };
  const Wait waits[] = {{"title", 1.0, true},
                        {"banner retry", 0.5, true},
                        {"playerkill", 0.3, false},
                        {"a long delayed call", 3.5, false}};
  for (const double dt : {1.0 / 60.0, 0.02, 1.0 / 32.0, 0.1}) {
    for (const Wait& wait : waits) {
      SCOPED_TRACE(std::string(wait.name) + " at frames of " + std::to_string(dt));
      World world;
      world.log().set_quiet(true);
      FrameLoop loop(world);
      Waiting& w = world.create_object("W").add_component<Waiting>();
      if (wait.routine) {
        w.start_routine(w.wait(wait.seconds));
      } else {
        // The delay is narrowed to float, and 0.3F is slightly more than 0.3. The call is still
        // expected in frame 3 at 0.1 s per frame, so that excess must not cost a frame.
        w.invoke("done", static_cast<float>(wait.seconds));
      }
      // The first frame whose time, added to the earlier frames', reaches the wait.
      const auto want = static_cast<std::uint64_t>(std::ceil(wait.seconds / dt - 1e-9));
      for (std::uint64_t f = 1; f <= want + 2 && w.ended_in == 0; ++f) {
        ASSERT_TRUE(loop.run_frame(dt).ok());
      }
      EXPECT_EQ(w.ended_in, want);
    }
  }
}

TEST_F(FrameOrderTest, PhysicsStepsPerFrameFollowTheFixedStepAndAreCapped) {
  ASSERT_TRUE(loop.run_frame(0.05).ok());  // 2 steps, 0.01 left over
  EXPECT_EQ(physics.steps, 2);
  ASSERT_TRUE(loop.run_frame(0.01).ok());  // the leftover makes a third
  EXPECT_EQ(physics.steps, 3);
  ASSERT_TRUE(loop.run_frame(10.0).ok());  // a stall: frame time capped, steps capped
  // Only an upper bound is checked, so the test does not depend on how the frame time itself is
  // capped.
  EXPECT_LE(physics.steps, 3 + Time::kMaxStepsPerFrame);
}

TEST_F(FrameOrderTest, LaterCopyThatDestroysItselfIsGoneAtTheEndOfThatFrame) {
  GameObject& first = world.create_object("Service");
  first.mark_survive_scene_load();
  first.add_component<Recorder>();
  ASSERT_TRUE(loop.run_frame(0.0).ok());
  GameObject& copy = world.create_object("Service");
  Handle<GameObject> h = &copy;
  // Requested between two frames: the handle stays filled until the next frame ends, and only the
  // first object remains.
  world.destroy(copy);
  EXPECT_FALSE(h.empty());
  ASSERT_TRUE(loop.run_frame(0.0).ok());
  EXPECT_TRUE(h.empty());
  EXPECT_EQ(world.objects().size(), 1U);
}

}  // namespace
}  // namespace glide::platform
