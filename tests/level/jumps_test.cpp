// The rider's side of jumps: the launch in the physics step once both skates carry a flag, the
// take-off pose in the per-frame step, and the landing on "BASE" ground.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/ui_manager.hpp"
#include "rider_fixture.hpp"
#include "services/game_strings.hpp"

namespace glide::testing {
namespace {

using platform::ContactKind;

/// Two spring pads and a jump ramp beside the track. The first pad carries the marker JUMPS (JumpMarker),
/// which takes no part: pads are known by their tags.
const char* const kPads = R"(
  {"prefab": "spring_pad", "name": "Spring", "position": [20, 0, 0], "components": [{"type": "JUMPS"}]},
  {"prefab": "spring_pad", "name": "Spring 2", "position": [20, 0, 10]},
  {"prefab": "jump_ramp", "name": "Ramp", "position": [20, 0, 20]},)";

enum class Kind { Spring, Ramp };

/// One kind of take-off and what it leaves behind.
struct KindCase {
  Kind kind;
  const char* name;
  glm::vec3 launch;
  int spring_lines;          ///< "11" lines of one launch
  int jump_lines_per_frame;  ///< "JUMP" lines of each per-frame step that sees both flags
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}

const KindCase kKinds[] = {{Kind::Spring, "spring pad", level::kSpringJump.launch, 1, 0},
                           {Kind::Ramp, "jump ramp", level::kRampJump.launch, 0, 1}};

/// The rider scene with the pads, and the moves of a take-off.
class JumpRide : public RiderGame {
 public:
  explicit JumpRide(int skates = 2) : RiderGame(RiderSceneOptions{kPads, skates}) {
    // The rider meets the floor in the first step with its skates outside every "BASE" trigger,
    // which plays a landing; start each test from a resting air layer.
    rest_air();
  }

  level::Skate& a() { return skate("Skate A"); }
  level::Skate& b() { return skate("Skate B"); }
  glm::vec3 velocity() { return body().velocity(); }
  float tuck() { return anim().layer_weight(level::kTuckLayer); }
  static bool& flag(level::Skate& s, Kind k) { return k == Kind::Spring ? s.spring_jump : s.ramp_jump; }

  /// Brings skates to where the next physics step raises their flags through real contacts:
  /// into the spring pad, or out of the ramp that they stand in.
  void arm(Kind k, const std::vector<std::string>& skates = {"Skate A", "Skate B"}) {
    const std::string pad = k == Kind::Spring ? "Spring" : "Ramp";
    float offset = 0.0F;
    for (const std::string& s : skates) {
      place(s, inside(pad) + glm::vec3(offset, 0.0F, 0.0F));
      offset += 0.5F;
    }
    if (k == Kind::Ramp) {
      step();
      for (const std::string& s : skates) {
        EXPECT_FALSE(skate(s).ramp_jump) << "a ramp raises the flag when the contact ends";
        park(s);
      }
    }
  }
  /// Puts the pose back to before a take-off, so that a new one shows.
  void rest_pose() {
    anim().set_layer_weight(level::kTuckLayer, 0.3F);
    rest_air();
  }
};

class TakeOffTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(TakeOffTest, BothSkatesLaunchTheRiderInTheNextStepAndItLandsOnTheFloor) {
  const KindCase& c = GetParam();
  JumpRide ride;
  const int lines11 = ride.log_count(strings::kLogSpringLaunch);
  const int lines111 = ride.log_count(strings::kLogLanding);
  const int jump_lines = ride.log_count(strings::kLogRampJump);
  ride.arm(c.kind);
  ride.step();
  // The contacts came after this frame's physics step: the per-frame step saw both flags.
  EXPECT_TRUE(JumpRide::flag(ride.a(), c.kind));
  EXPECT_TRUE(JumpRide::flag(ride.b(), c.kind));
  EXPECT_TRUE(ride.rider().jumping);
  EXPECT_FLOAT_EQ(ride.tuck(), 0.8F);
  EXPECT_EQ(ride.air_target(), strings::kAnimJump);
  EXPECT_EQ(ride.log_count(strings::kLogRampJump), jump_lines + c.jump_lines_per_frame);
  EXPECT_EQ(ride.log_count(strings::kLogSpringLaunch), lines11) << "no launch before the next physics step";
  EXPECT_LT(ride.velocity().y, 1.0F);

  ride.step();
  EXPECT_EQ(ride.velocity(), c.launch) << "exactly, in world axes";
  EXPECT_EQ(ride.log_count(strings::kLogSpringLaunch), lines11 + c.spring_lines);
  EXPECT_FALSE(JumpRide::flag(ride.a(), c.kind));
  EXPECT_FALSE(JumpRide::flag(ride.b(), c.kind));
  EXPECT_EQ(ride.log_count(strings::kLogRampJump), jump_lines + c.jump_lines_per_frame)
      << "the flags were lowered first";
  EXPECT_TRUE(ride.rider().jumping) << "still in the air";

  // In the air, until the floor takes the rider back.
  bool left_ground = false;
  for (int i = 0; i < 200 && ride.log_count(strings::kLogLanding) == lines111; ++i) {
    ride.step();
    left_ground = left_ground || !ride.rider().grounded;
  }
  EXPECT_TRUE(left_ground) << "leaving the floor cleared grounded";
  ASSERT_EQ(ride.log_count(strings::kLogLanding), lines111 + 1) << "one landing";
  EXPECT_FALSE(ride.rider().jumping);
  EXPECT_TRUE(ride.rider().grounded);
  EXPECT_TRUE(ride.a().on_ground);
  EXPECT_TRUE(ride.b().on_ground);
  EXPECT_EQ(ride.air_target(), strings::kAnimLanding);
  EXPECT_FLOAT_EQ(ride.tuck(), 0.8F) << "the landing leaves layer 2 alone";
  EXPECT_EQ(ride.log_count(strings::kLogSpringLaunch), lines11 + c.spring_lines);
  EXPECT_EQ(ride.warnings(), "");
}

TEST_P(TakeOffTest, FramesShorterThanTheStepEachSetTheTakeOffUntilTheLaunch) {
  const KindCase& c = GetParam();
  JumpRide ride;
  const int jump_lines = ride.log_count(strings::kLogRampJump);
  ride.arm(c.kind);
  ride.step();  // the flags come up in this frame's step; its per-frame step takes off once
  ASSERT_EQ(ride.air_target(), strings::kAnimJump);
  // Frames of 0.005 s after a whole step: three without a physics step, then one with.
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    ride.rest_pose();
    ride.game().run(1, 0.005);
    EXPECT_FLOAT_EQ(ride.tuck(), 0.8F);
    EXPECT_EQ(ride.air_target(), strings::kAnimJump);
    EXPECT_EQ(ride.log_count(strings::kLogRampJump), jump_lines + (frame + 1) * c.jump_lines_per_frame);
    EXPECT_TRUE(JumpRide::flag(ride.a(), c.kind)) << "the per-frame step never lowers a flag";
    EXPECT_NE(ride.velocity(), c.launch);
  }
  ride.rest_pose();
  ride.game().run(1, 0.005);
  EXPECT_EQ(ride.velocity(), c.launch) << "this frame's physics step launched";
  EXPECT_FLOAT_EQ(ride.tuck(), 0.3F) << "and came before the per-frame step";
  EXPECT_EQ(ride.air_target(), "Idle");
  EXPECT_EQ(ride.log_count(strings::kLogRampJump), jump_lines + 4 * c.jump_lines_per_frame);
}

TEST_P(TakeOffTest, ALaterStepOfTheSameFrameLaunchesBeforeAnyTakeOffPose) {
  const KindCase& c = GetParam();
  JumpRide ride;
  const int jump_lines = ride.log_count(strings::kLogRampJump);
  const int lines11 = ride.log_count(strings::kLogSpringLaunch);
  ride.arm(c.kind);
  ride.game().run(1, 0.04);  // two physics steps: the first raises the flags, the second launches
  EXPECT_EQ(ride.velocity(), c.launch);
  EXPECT_EQ(ride.log_count(strings::kLogSpringLaunch), lines11 + c.spring_lines);
  EXPECT_FALSE(JumpRide::flag(ride.a(), c.kind));
  EXPECT_FLOAT_EQ(ride.tuck(), 0.3F) << "no take-off weight";
  EXPECT_EQ(ride.air_target(), "Idle") << "no JUMP trigger";
  EXPECT_EQ(ride.log_count(strings::kLogRampJump), jump_lines);
}

TEST_P(TakeOffTest, OneSkateAloneDoesNotLaunchAndALandingKeepsItsFlag) {
  const KindCase& c = GetParam();
  JumpRide ride;
  const int lines111 = ride.log_count(strings::kLogLanding);
  const int jump_lines = ride.log_count(strings::kLogRampJump);
  ride.arm(c.kind, {"Skate A"});
  ride.step(10);
  EXPECT_TRUE(JumpRide::flag(ride.a(), c.kind));
  EXPECT_FALSE(JumpRide::flag(ride.b(), c.kind));
  EXPECT_TRUE(ride.rider().jumping) << "one skate is enough for jump";
  EXPECT_LT(ride.velocity().y, 1.0F) << "no launch";
  EXPECT_EQ(ride.log_count(strings::kLogSpringLaunch), 0);
  EXPECT_EQ(ride.log_count(strings::kLogRampJump), jump_lines);
  EXPECT_FLOAT_EQ(ride.tuck(), 0.3F);
  EXPECT_EQ(ride.air_target(), "Idle");

  ride.deliver(ContactKind::CollisionBegin, "Rider", "Floor");
  ride.step();
  EXPECT_EQ(ride.log_count(strings::kLogLanding), lines111 + 1);
  EXPECT_EQ(ride.air_target(), strings::kAnimLanding);
  EXPECT_FALSE(ride.rider().jumping);
  EXPECT_TRUE(ride.a().on_ground);
  EXPECT_TRUE(ride.b().on_ground);
  EXPECT_TRUE(JumpRide::flag(ride.a(), c.kind)) << "the landing leaves the lone flag up";

  // The other skate at a later pad: the first step after its contact launches.
  if (c.kind == Kind::Spring) {
    ride.place("Skate B", ride.inside("Spring 2"));
    ride.step();
  } else {
    ride.arm(c.kind, {"Skate B"});
    ride.step();
  }
  EXPECT_TRUE(JumpRide::flag(ride.b(), c.kind));
  EXPECT_NE(ride.velocity(), c.launch);
  ride.step();
  EXPECT_EQ(ride.velocity(), c.launch);
  EXPECT_FALSE(JumpRide::flag(ride.a(), c.kind));
  EXPECT_FALSE(JumpRide::flag(ride.b(), c.kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TakeOffTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& param) {
                           return param.param.kind == Kind::Spring ? std::string("Spring") : std::string("Ramp");
                         });

TEST(LaunchTest, ReplacesAnyVelocityWhateverTheHeading) {
  struct Case {
    float yaw;
    glm::vec3 before;
  };
  const Case cases[] = {{0.0F, {0.0F, 0.0F, 0.0F}},
                        {90.0F, {3.0F, -2.0F, 7.0F}},
                        {180.0F, {0.0F, -20.0F, -5.0F}},
                        {237.0F, {-4.0F, 6.0F, 1.0F}}};
  JumpRide ride;
  for (const Case& c : cases) {
    for (const KindCase& k : kKinds) {
      SCOPED_TRACE(std::string(k.name) + " at yaw " + std::to_string(c.yaw));
      ride.game().object("Rider").transform().set_local_euler({0.0F, c.yaw, 0.0F});
      ride.body().set_velocity(c.before);
      JumpRide::flag(ride.a(), k.kind) = true;
      JumpRide::flag(ride.b(), k.kind) = true;
      ride.step();
      EXPECT_EQ(ride.velocity(), k.launch);
    }
  }
}

TEST(LaunchTest, BothKindsInOneStepLeaveWithTheRampsVelocity) {
  JumpRide ride;
  const int lines11 = ride.log_count(strings::kLogSpringLaunch);
  const int jump_lines = ride.log_count(strings::kLogRampJump);
  for (const char* s : {"Skate A", "Skate B"}) {
    ride.deliver(ContactKind::TriggerBegin, s, "Spring");
    ride.deliver(ContactKind::TriggerEnd, s, "Ramp");
  }
  ASSERT_TRUE(ride.a().spring_jump && ride.a().ramp_jump && ride.b().spring_jump && ride.b().ramp_jump);
  // A frame too short for a physics step: one take-off pose, one "JUMP" line for the ramp.
  ride.game().run(1, 0.005);
  EXPECT_FLOAT_EQ(ride.tuck(), 0.8F);
  EXPECT_EQ(ride.air_target(), strings::kAnimJump);
  EXPECT_EQ(ride.log_count(strings::kLogRampJump), jump_lines + 1);
  EXPECT_EQ(ride.log_count(strings::kLogSpringLaunch), lines11);
  ride.game().run(1, 0.015);
  EXPECT_EQ(ride.log_count(strings::kLogSpringLaunch), lines11 + 1) << "the spring launch ran";
  EXPECT_EQ(ride.velocity(), level::kRampJump.launch) << "and the ramp's replaced it";
  EXPECT_FALSE(ride.a().spring_jump || ride.a().ramp_jump || ride.b().spring_jump || ride.b().ramp_jump);
  EXPECT_EQ(ride.log_count(strings::kLogRampJump), jump_lines + 1);
}

/// What the landing and leaving handlers can change.
struct RiderFlags {
  bool jump = false;
  bool grounded = false;
  bool land_a = false;
  bool land_b = false;
  bool springjump_a = false;
  bool skatejump_b = false;
  bool operator==(const RiderFlags&) const = default;
};

RiderFlags flags_of(JumpRide& ride) {
  return {ride.rider().jumping, ride.rider().grounded, ride.a().on_ground,
          ride.b().on_ground,   ride.a().spring_jump,  ride.b().ramp_jump};
}

void set_flags(JumpRide& ride, const RiderFlags& f) {
  ride.rider().jumping = f.jump;
  ride.rider().grounded = f.grounded;
  ride.a().on_ground = f.land_a;
  ride.b().on_ground = f.land_b;
  ride.a().spring_jump = f.springjump_a;
  ride.b().ramp_jump = f.skatejump_b;
}

std::string describe(const RiderFlags& f) {
  return "jump " + std::to_string(f.jump) + " grounded " + std::to_string(f.grounded) + " land " +
         std::to_string(f.land_a) + std::to_string(f.land_b);
}

TEST(LandingTest, ABaseContactLandsWhileAJumpIsOnOrASkateIsOffTheGround) {
  struct Case {
    const char* tag;
    ContactKind kind;
    RiderFlags before;
    RiderFlags after;
    bool landing;  ///< "LANDING" and "111"
  };
  // A lone flag of each kind stays up through every case: the landing leaves them alone.
  const Case cases[] = {
      // On the ground with both skates inside "BASE": only grounded.
      {strings::kTagBase,
       ContactKind::CollisionBegin,
       {false, false, true, true, true, true},
       {false, true, true, true, true, true},
       false},
      // A skate outside every "BASE" trigger makes any contact a landing.
      {strings::kTagBase,
       ContactKind::CollisionBegin,
       {false, false, false, true, true, true},
       {false, true, true, true, true, true},
       true},
      {strings::kTagBase,
       ContactKind::CollisionBegin,
       {false, false, true, false, true, true},
       {false, true, true, true, true, true},
       true},
      {strings::kTagBase,
       ContactKind::CollisionBegin,
       {false, false, false, false, true, true},
       {false, true, true, true, true, true},
       true},
      // A jump under way lands whatever the skates say.
      {strings::kTagBase,
       ContactKind::CollisionBegin,
       {true, false, true, true, true, true},
       {false, true, true, true, true, true},
       true},
      {strings::kTagBase,
       ContactKind::CollisionBegin,
       {true, true, false, false, true, true},
       {false, true, true, true, true, true},
       true},
      // Leaving "BASE" clears grounded and nothing else.
      {strings::kTagBase,
       ContactKind::CollisionEnd,
       {true, true, false, true, true, true},
       {true, false, false, true, true, true},
       false},
      {strings::kTagBase,
       ContactKind::CollisionEnd,
       {false, true, true, false, true, true},
       {false, false, true, false, true, true},
       false},
  };
  JumpRide ride;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind == ContactKind::CollisionBegin ? "begins" : "ends") + " with " +
                 describe(c.before));
    ride.rest_pose();
    ride.anim().set_layer_weight(level::kTuckLayer, 0.8F);
    set_flags(ride, c.before);
    const int lines111 = ride.log_count(strings::kLogLanding);
    ride.game().object("Floor").set_tag(c.tag);
    ride.deliver(c.kind, "Rider", "Floor");
    EXPECT_EQ(flags_of(ride), c.after) << describe(flags_of(ride));
    ride.step();  // the trigger shows in the frame's evaluation
    EXPECT_EQ(ride.log_count(strings::kLogLanding), lines111 + (c.landing ? 1 : 0));
    EXPECT_EQ(ride.air_target(), c.landing ? strings::kAnimLanding : "Idle");
    EXPECT_FLOAT_EQ(ride.tuck(), 0.8F);
  }
}

TEST(LandingTest, ContactsWithOtherTagsChangeNothing) {
  JumpRide ride;
  const RiderFlags start{true, false, false, true, true, true};
  for (const char* tag : {strings::kTagObstacles, "base", "BASE ", strings::kTagJumper, "Untagged", ""}) {
    for (ContactKind kind : {ContactKind::CollisionBegin, ContactKind::CollisionEnd}) {
      SCOPED_TRACE(std::string("'") + tag + "'");
      ride.rest_pose();
      set_flags(ride, start);
      ride.rider().grounded = kind == ContactKind::CollisionEnd;
      RiderFlags want = start;
      want.grounded = ride.rider().grounded;
      const int lines111 = ride.log_count(strings::kLogLanding);
      ride.game().object("Floor").set_tag(tag);
      ride.deliver(kind, "Rider", "Floor");
      EXPECT_EQ(flags_of(ride), want);
      EXPECT_EQ(ride.log_count(strings::kLogLanding), lines111);
    }
  }
}

TEST(JumpProtocolTest, ASkateAfterTheSecondIsNeverReadOrWritten) {
  JumpRide ride(3);
  ASSERT_EQ(ride.rider().skates.size(), 3U);
  ASSERT_EQ(ride.rider().skates[0].get(), &ride.a());
  ASSERT_EQ(ride.rider().skates[1].get(), &ride.b());
  level::Skate& c = ride.skate("Skate C");

  ride.rider().jumping = false;
  ride.place("Skate C", ride.inside("Spring"));
  ride.step();
  EXPECT_TRUE(c.spring_jump);
  EXPECT_TRUE(ride.rider().jumping) << "the third skate still sets jump";
  ride.place("Skate A", ride.inside("Spring") + glm::vec3(0.5F, 0.0F, 0.0F));
  ride.step(3);
  EXPECT_LT(ride.velocity().y, 1.0F) << "the third skate does not stand in for the second";
  EXPECT_FLOAT_EQ(ride.tuck(), 0.3F);

  ride.place("Skate B", ride.inside("Spring") + glm::vec3(1.0F, 0.0F, 0.0F));
  ride.step(2);
  EXPECT_EQ(ride.velocity(), level::kSpringJump.launch);
  EXPECT_FALSE(ride.a().spring_jump);
  EXPECT_FALSE(ride.b().spring_jump);
  EXPECT_TRUE(c.spring_jump) << "only the first two are lowered";

  c.ramp_jump = true;
  ride.a().ramp_jump = true;
  ride.b().ramp_jump = true;
  ride.step();
  EXPECT_EQ(ride.velocity(), level::kRampJump.launch);
  EXPECT_TRUE(c.ramp_jump);

  c.on_ground = false;
  ride.a().on_ground = false;
  ride.deliver(ContactKind::CollisionBegin, "Rider", "Floor");
  EXPECT_TRUE(ride.a().on_ground);
  EXPECT_TRUE(ride.b().on_ground);
  EXPECT_FALSE(c.on_ground) << "the landing sets only the first two";
  c.on_ground = false;
  ride.a().on_ground = true;
  ride.b().on_ground = true;
  ride.rider().jumping = false;
  const int lines111 = ride.log_count(strings::kLogLanding);
  ride.deliver(ContactKind::CollisionBegin, "Rider", "Floor");
  EXPECT_EQ(ride.log_count(strings::kLogLanding), lines111) << "nor does it read the third";
}

TEST(JumpProtocolTest, JumpsAndLandingsGoOnAfterTheFinishAndAfterACrash) {
  JumpRide ride;
  ride.rider().reach_last_point();
  ride.game().component<level::UiManager>("Canvas").level_failed();
  ride.anim().set_enabled(false);
  ride.step();
  const int lines111 = ride.log_count(strings::kLogLanding);
  ride.a().spring_jump = true;
  ride.b().spring_jump = true;
  ride.step();
  EXPECT_EQ(ride.velocity(), level::kSpringJump.launch);
  EXPECT_EQ(ride.log_count(strings::kLogSpringLaunch), 1);
  ride.rider().jumping = true;
  ride.deliver(ContactKind::CollisionBegin, "Rider", "Floor");
  EXPECT_EQ(ride.log_count(strings::kLogLanding), lines111 + 1);
  EXPECT_FALSE(ride.rider().jumping);
}

}  // namespace
}  // namespace glide::testing
