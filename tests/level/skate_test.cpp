// The skates' reactions to what their triggers touch: speed pads, obstacles, ground, spring pads
// and "OBS" markers, and the ragdoll that a crash releases.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level/game_manager.hpp"
#include "level/ragdoll.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "rider_fixture.hpp"
#include "services/game_strings.hpp"

namespace glide::testing {
namespace {

using platform::ContactKind;

const glm::vec4 kBlue{0.0F, 0.0F, 1.0F, 1.0F};
// The scene text below gives "Twin" this same colour, so the two must change together.
const glm::vec4 kPadOrange{1.0F, 0.55F, 0.1F, 1.0F};

/// Frames of 1/32 s: a sum of them is exact in floats, so a 3.5 s boost ends in frame 112.
constexpr double kExactFrame = 1.0 / 32.0;
// The count includes the contact's own frame: a test that has run that frame needs kBoostFrames -
// 1 more to reach the end.
constexpr int kBoostFrames = 112;

/// Two speed pads, and beside the first a renderer of the same colour as its top, which shares
/// the top's material until the top gets its own.
const char* const kSpeedPads = R"(
  {"prefab": "speed_pad", "name": "Speed 1", "position": [20, 0, 0]},
  {"prefab": "speed_pad", "name": "Speed 2", "position": [20, 0, 10]},
  {"name": "Twin", "position": [30, 0, 0],
   "components": [{"type": "MeshRenderer", "color": [1.0, 0.55, 0.1, 1]}]},)";

// The helpers look the components up on each call, so a value read after some frames is the
// current one. Frames here last 1/32 s, unlike those of RiderGame::step.
class SpeedPadTest : public ::testing::Test {
 protected:
  // The inner braces fill only the first option, the extra objects; the two skates and the two
  // ragdoll bodies stay at their defaults.
  RiderGame ride{{kSpeedPads}};
  void frames(int n) { ride.game().run(n, kExactFrame); }
  float speed() { return ride.follower().follow_speed(); }
  float tuck() { return ride.anim().layer_weight(level::kTuckLayer); }
  bool faster_bool() { return ride.anim().get_bool(strings::kAnimFaster); }
  glm::vec4 colour(const std::string& name) { return ride.game().component<platform::MeshRenderer>(name).color(); }
};

TEST_F(SpeedPadTest, DoublesTheSpeedForThreeAndAHalfSecondsAndTurnsTheFirstChildBlue) {
  ASSERT_FLOAT_EQ(speed(), 5.0F) << "a level starts at the follower's own speed";
  ASSERT_FLOAT_EQ(tuck(), 0.3F);
  ride.place("Skate A", ride.inside("Speed 1"));
  // A frame of 1/32 s is longer than the 0.02 s physics step, so this one frame is sure to hold a
  // step that sees the skate on the pad.
  frames(1);
  level::Skate& a = ride.skate("Skate A");
  EXPECT_TRUE(a.boosted);
  EXPECT_DOUBLE_EQ(a.boost_left, 3.5 - 1.0 / 32.0) << "the contact's own frame counts down already";
  EXPECT_FLOAT_EQ(speed(), 12.0F) << "twice playerspeed, not twice the starting speed";
  EXPECT_FLOAT_EQ(tuck(), 0.0F);
  EXPECT_TRUE(faster_bool());
  EXPECT_EQ(colour("Speed 1/Pad Top"), kBlue);
  EXPECT_NE(colour("Speed 1/Arrow"), kBlue) << "only the first child";
  EXPECT_EQ(colour("Twin"), kPadOrange) << "the top got its own material; what it shared is untouched";
  // The colour is also read through the shared material, because a pad that recoloured the shared
  // material itself would turn the twin blue too.
  EXPECT_EQ(ride.game().component<platform::MeshRenderer>("Twin").shared_material().color(), kPadOrange);
  EXPECT_NE(colour("Speed 2/Pad Top"), kBlue);
  EXPECT_FALSE(ride.skate("Skate B").boosted) << "the other skate has a boost of its own";

  // With the contact's frame this makes 111 frames, so 3.5 - 111/32 = 1/32 s is left and the next
  // frame ends the boost.
  frames(kBoostFrames - 2);
  EXPECT_TRUE(a.boosted);
  EXPECT_DOUBLE_EQ(a.boost_left, 1.0 / 32.0);
  EXPECT_FLOAT_EQ(speed(), 12.0F);
  frames(1);
  EXPECT_EQ(a.boost_left, 0.0) << "exactly 0 after 3.5 s";
  EXPECT_FALSE(a.boosted) << "a count that reaches exactly 0 ends in that frame";
  EXPECT_FLOAT_EQ(speed(), 6.0F);
  EXPECT_FLOAT_EQ(tuck(), 0.3F);
  EXPECT_FALSE(faster_bool());
  frames(10);
  EXPECT_EQ(a.boost_left, 0.0) << "the timer keeps its value until the next pad";
  EXPECT_EQ(colour("Speed 1/Pad Top"), kBlue) << "nothing restores the colour";
  EXPECT_EQ(ride.warnings(), "");
}

TEST(BoostLengthTest, TheBoostEndsInTheFrameItsThreeAndAHalfSecondsRunOut) {
  // Frame times that divide 3.5 s: the boost's frames, the contact's own among them, add up to
  // 3.5 s exactly. Only 1/32 s is exact in floats; the other two leave a rest if counted badly.
  for (const double dt : {1.0 / 60.0, 0.02, 1.0 / 32.0}) {
    SCOPED_TRACE(dt);
    // Gives 210, 175 and 112 frames for the three frame times. The quotient may miss the whole
    // number by a rounding error, so it is rounded, not cut off.
    const int boost_frames = static_cast<int>(std::lround(level::Skate::kBoostTime / dt));
    RiderGame ride{{kSpeedPads}};
    level::Skate& a = ride.skate("Skate A");
    ride.place("Skate A", ride.inside("Speed 1"));
    // At 1/60 s not every frame holds a physics step; the contact comes with the first that does.
    for (int i = 0; i < 3 && !a.boosted; ++i) {
      ride.game().run(1, dt);
    }
    ASSERT_TRUE(a.boosted) << "the contact frame";
    int after_contact = 0;
    // The margin of 10 frames ends the loop when a boost never does, so the test fails on the
    // count below instead of hanging.
    while (a.boosted && after_contact < boost_frames + 10) {
      ride.game().run(1, dt);
      ++after_contact;
    }
    // The contact's frame has already used up one share of the boost, so at 1/60 s the end is due
    // 209 frames later, not 210.
    EXPECT_EQ(after_contact, boost_frames - 1) << "frames after the contact frame";
    EXPECT_FLOAT_EQ(ride.follower().follow_speed(), 6.0F) << "playerspeed again in that frame";
  }
}

TEST_F(SpeedPadTest, ASecondPadRestartsTheCountAndSetsEverythingAgain) {
  ride.place("Skate A", ride.inside("Speed 1"));
  frames(64);  // 2 s into the boost, 1.5 s left
  // Changes behind the skate's back, so that what the second pad sets again can be seen.
  ride.follower().set_follow_speed(1.0F);
  // 0.5 is neither the resting weight 0.3 nor the boosted 0, so a pad that skipped the weight
  // would be noticed.
  ride.anim().set_layer_weight(level::kTuckLayer, 0.5F);
  ride.anim().set_bool(strings::kAnimFaster, false);
  ride.place("Skate A", ride.inside("Speed 2"));
  frames(1);
  level::Skate& a = ride.skate("Skate A");
  EXPECT_DOUBLE_EQ(a.boost_left, 3.5 - 1.0 / 32.0) << "restarted at 3.5, not added to the 1.5 left";
  EXPECT_FLOAT_EQ(speed(), 12.0F) << "twice playerspeed again, not four times";
  EXPECT_FLOAT_EQ(tuck(), 0.0F);
  EXPECT_TRUE(faster_bool());
  EXPECT_EQ(colour("Speed 2/Pad Top"), kBlue);
  // The second contact's frame counts as the first of a new 112, so these 110 stop one frame short
  // of the end.
  frames(kBoostFrames - 2);
  EXPECT_TRUE(a.boosted) << "the first pad's count would have ended 2 s ago";
  frames(1);
  EXPECT_FALSE(a.boosted);
  EXPECT_FLOAT_EQ(speed(), 6.0F);
}

TEST_F(SpeedPadTest, EachSkateCountsItsOwnBoostAndTheFirstToEndRestoresTheSpeed) {
  ride.place("Skate A", ride.inside("Speed 1"));
  frames(32);
  // Beside the first skate but still on the same pad: a pad already used by one skate boosts the
  // other as well.
  ride.place("Skate B", ride.inside("Speed 1") + glm::vec3(1.0F, 0.0F, 0.0F));
  frames(1);
  level::Skate& a = ride.skate("Skate A");
  level::Skate& b = ride.skate("Skate B");
  EXPECT_DOUBLE_EQ(b.boost_left, 3.5 - 1.0 / 32.0);
  EXPECT_DOUBLE_EQ(a.boost_left, 3.5 - 33.0 / 32.0) << "the second skate does not restart the first";
  // Skate A has counted 33 frames, so 79 more complete its 112. Skate B began in the 33rd and has
  // counted 80 by then: 3.5 - 80/32 = 1 s left.
  frames(kBoostFrames - 33);
  ASSERT_FALSE(a.boosted);
  EXPECT_FLOAT_EQ(speed(), 6.0F) << "the first count to end restores playerspeed though the other runs";
  EXPECT_FLOAT_EQ(tuck(), 0.3F);
  EXPECT_FALSE(faster_bool());
  EXPECT_TRUE(b.boosted);
  EXPECT_DOUBLE_EQ(b.boost_left, 1.0);

  // Values that no boost sets, put in after the first end, so that the second end can be told from
  // a state that was already right.
  ride.follower().set_follow_speed(99.0F);
  ride.anim().set_layer_weight(level::kTuckLayer, 0.5F);
  ride.anim().set_bool(strings::kAnimFaster, true);
  // One second is 32 frames; after 31 of them the changed speed must still stand, as a running
  // count touches nothing until it ends.
  frames(31);
  EXPECT_FLOAT_EQ(speed(), 99.0F);
  frames(1);
  EXPECT_FALSE(b.boosted);
  EXPECT_FLOAT_EQ(speed(), 6.0F) << "the second count repeats the same at its own end";
  EXPECT_FLOAT_EQ(tuck(), 0.3F);
  EXPECT_FALSE(faster_bool());
}

TEST(SkateFieldsTest, SceneValuesOfThePublicFieldsAreTheStartingState) {
  // Listed before the fixture's skates, so this one is the rider's first; it is not moved.
  RiderGame ride{{R"({"name": "Preset", "position": [-60, 5, 0], "components": [
      {"type": "MeshCollider", "trigger": true},
      {"type": "skates", "faster": true, "timer": 0.51, "skatejump": true, "land": true, "springjump": true}]},)"}};
  level::Skate& preset = ride.skate("Preset");
  // The fixture's three frames of 0.02 s after its paused first frame already counted down.
  EXPECT_TRUE(preset.boosted);
  // Three frames take 0.06 s off 0.51 s and leave 0.45 s.
  EXPECT_NEAR(preset.boost_left, 0.51 - 3 * 0.02, 1e-6);
  EXPECT_TRUE(preset.ramp_jump);
  EXPECT_TRUE(preset.spring_jump);
  EXPECT_TRUE(preset.on_ground);
  EXPECT_FLOAT_EQ(ride.follower().follow_speed(), 5.0F) << "a preset boost sets no speed by itself";
  // A skate built outside any scene, which shows the values a field has when the scene does not
  // name it. A boost time of 3.5 with the boost off means that the count waits for the flag.
  const level::Skate defaults;
  EXPECT_FALSE(defaults.boosted);
  EXPECT_DOUBLE_EQ(defaults.boost_left, 3.5);
  EXPECT_FALSE(defaults.ramp_jump || defaults.on_ground || defaults.spring_jump);

  ride.step(22);  // 0.01 s left
  EXPECT_TRUE(preset.boosted);
  // This frame takes 0.02 s from the 0.01 s left, so the count passes 0 without ever equalling it
  // and must still end.
  ride.step();
  EXPECT_FALSE(preset.boosted);
  // No pad was touched, yet the end sets playerspeed: the carrier goes from its starting 5 to 6.
  EXPECT_FLOAT_EQ(ride.follower().follow_speed(), 6.0F);
  EXPECT_FLOAT_EQ(ride.anim().layer_weight(level::kTuckLayer), 0.3F);
}

TEST_F(SpeedPadTest, PlayerspeedIsReadAtEachUse) {
  auto& manager = ride.game().component<level::GameManager>("Game Manager");
  // Set after the game has started, so a speed that the skate had stored at its start would give
  // 12 below, not 2 x 4 = 8.
  manager.player_speed = 4.0F;
  ride.place("Skate A", ride.inside("Speed 1"));
  frames(1);
  EXPECT_FLOAT_EQ(speed(), 8.0F);
  manager.player_speed = 7.0F;
  // With the contact's frame this makes the full 112, so the boost has just ended and reads the
  // new 7.
  frames(kBoostFrames - 1);
  EXPECT_FLOAT_EQ(speed(), 7.0F);
}

/// Two obstacles and a speed pad, with the crash's 0.3 s counted in frames of one physics step.
const char* const kObstacles = R"(
  {"prefab": "obstacle_bar", "name": "Bar", "position": [20, 0, 0]},
  {"prefab": "obstacle_gate", "name": "Gate", "position": [20, 0, 10]},
  {"prefab": "speed_pad", "name": "Speed", "position": [20, 0, 20]},)";
constexpr int kKillFrames = 15;  // 0.3 s of 0.02 s frames

// The helpers read the carrier, the skates' colliders, the ragdoll and the failure panel, which
// together show how far a crash has got.
class ObstacleTest : public ::testing::Test {
 protected:
  RiderGame ride{{kObstacles}};
  float speed() { return ride.follower().follow_speed(); }
  bool collider_on(const std::string& skate) { return ride.game().component<platform::MeshCollider>(skate).enabled(); }
  // Both bodies must be dynamic, so a release that frees only one of them does not count.
  bool ragdoll_limp() { return !ride.body("Bone A").kinematic() && !ride.body("Bone B").kinematic(); }
  bool fail_panel() { return ride.game().object("Failed").active_self(); }
};

TEST_F(ObstacleTest, FirstContactCrashesTheRiderAndStopsTheRideAfterPointThreeSeconds) {
  ASSERT_TRUE(ride.body("Bone A").kinematic() && ride.body("Bone B").kinematic());
  ASSERT_FALSE(fail_panel());
  ride.place("Skate A", ride.inside("Bar"));
  ride.step();
  EXPECT_FALSE(collider_on("Skate A")) << "its own collider";
  EXPECT_TRUE(collider_on("Skate B"));
  EXPECT_FALSE(ride.anim().enabled());
  EXPECT_TRUE(ragdoll_limp()) << "every body of RBS is handed to the simulation";
  EXPECT_EQ(ride.log_count(strings::kLogLevelFailed), 1);
  EXPECT_TRUE(fail_panel());
  EXPECT_FLOAT_EQ(speed(), 5.0F) << "the ride goes on for 0.3 s";
  // The contact's frame does not count towards the 0.3 s. These 14 frames stop just before the
  // call is due, and the 15th after the contact runs it.
  ride.step(kKillFrames - 1);
  EXPECT_FLOAT_EQ(speed(), 5.0F);
  ride.step();
  EXPECT_FLOAT_EQ(speed(), 0.0F) << "playerkill, 0.3 s after the crash";
  EXPECT_EQ(ride.warnings(), "") << "the delayed call found its operation";
}

TEST_F(ObstacleTest, EachSkateCrashesOnceOnItsOwnGuard) {
  ride.place("Skate A", ride.inside("Bar"));
  // One frame for the contact and 15 for the delay, so the delayed stop has already run and
  // nothing is left pending from the first crash.
  ride.step(kKillFrames + 1);
  ASSERT_FLOAT_EQ(speed(), 0.0F);

  // Undo what the crash did, so that what a later contact does again can be seen.
  ride.follower().set_follow_speed(7.0F);
  ride.anim().set_enabled(true);
  // Bone A alone is made kinematic again; Bone B stays dynamic. The later check that both are limp
  // therefore rests on Bone A being released a second time.
  ride.body("Bone A").set_kinematic(true);

  // The crashed skate's collider is off, so only a delivered contact still reaches it.
  ride.deliver(ContactKind::TriggerBegin, "Skate A", "Gate/Left Block");
  // Longer than the 0.3 s delay, so a stop scheduled by this contact would have run by now and
  // changed the 7.
  ride.step(kKillFrames + 5);
  EXPECT_FLOAT_EQ(speed(), 7.0F) << "a second obstacle of the same skate schedules nothing";
  EXPECT_TRUE(ride.anim().enabled());
  EXPECT_TRUE(ride.body("Bone A").kinematic());
  EXPECT_EQ(ride.world().pending_call_count(), 0U);

  ride.place("Skate B", ride.inside("Gate/Right Block"));
  ride.step();
  EXPECT_FALSE(collider_on("Skate B"));
  EXPECT_FALSE(ride.anim().enabled()) << "the other skate's crash runs in full";
  EXPECT_TRUE(ragdoll_limp());
  EXPECT_EQ(ride.log_count(strings::kLogLevelFailed), 1) << "the second LF reaches the screens, which ignore it";
  ride.step(kKillFrames - 1);
  EXPECT_FLOAT_EQ(speed(), 7.0F);
  ride.step();
  EXPECT_FLOAT_EQ(speed(), 0.0F) << "a second playerkill";
}

TEST_F(ObstacleTest, ACrashDuringABoostStopsTheRideThenTheBoostsEndRestoresPlayerspeed) {
  constexpr double kFrame = 1.0 / 32.0;
  ride.place("Skate A", ride.inside("Speed"));
  ride.game().run(32, kFrame);  // 1 s into the boost
  ASSERT_FLOAT_EQ(speed(), 12.0F);
  ride.place("Skate A", ride.inside("Bar"));
  ride.game().run(1, kFrame);
  // The delay of 0.3 s falls between 9 and 10 frames of 1/32 s, so the stop shows in the tenth
  // frame after the crash.
  ride.game().run(9, kFrame);  // 0.28125 s after the crash
  EXPECT_FLOAT_EQ(speed(), 12.0F);
  ride.game().run(1, kFrame);  // 0.3125 s
  EXPECT_FLOAT_EQ(speed(), 0.0F);
  EXPECT_TRUE(ride.skate("Skate A").boosted) << "the countdown does not look at the crash";
  // 32 frames of boost, 11 around the crash and these 68 make 111, one short of the boost's end.
  ride.game().run(112 - 32 - 11 - 1, kFrame);
  EXPECT_FLOAT_EQ(speed(), 0.0F);
  ride.game().run(1, kFrame);
  EXPECT_FALSE(ride.skate("Skate A").boosted);
  EXPECT_FLOAT_EQ(speed(), 6.0F) << "the boost's end sets playerspeed even after the crash";
}

TEST_F(ObstacleTest, TheBoostTheCrashAndTheBoostsEndShowInTheTrace) {
  std::vector<std::pair<std::uint64_t, float>> speeds;
  // Keeps only the carrier's speed changes, each with its frame number, so the comparison below
  // checks both the order and the exact frames.
  ride.world().trace().set_listener([&](const nlohmann::json& line) {
    if (line["event"] == "follow_speed" && line["object"] == "Carrier") {
      speeds.emplace_back(line["frame"].get<std::uint64_t>(), line["value"].get<float>());
    }
  });
  // Frame numbers are compared relative to this one, so the frames that the fixture ran beforehand
  // do not matter.
  const std::uint64_t start = ride.world().time().frame();
  ride.place("Skate A", ride.inside("Speed"));
  ride.step();
  ride.place("Skate B", ride.inside("Speed") + glm::vec3(1.0F, 0.0F, 0.0F));
  ride.step(50);  // the second skate's boost sets the same speed again: no change to trace
  ride.place("Skate A", ride.inside("Bar"));
  // Long enough for both boosts to end. Skate B began in frame start + 2 and ends in start + 176,
  // where it sets 6 over 6, so no fourth entry follows.
  ride.step(200);
  // 0.3 s after the crash in frame start + 52; 3.5 s after each boost, in frames of 0.02 s.
  const std::vector<std::pair<std::uint64_t, float>> want = {
      {start + 1, 12.0F}, {start + 52 + kKillFrames, 0.0F}, {start + 175, 6.0F}};
  EXPECT_EQ(speeds, want);
}

TEST(RagdollTest, KinematicFromCreationUntilReleasedAndNothingElseChanges) {
  // Bone C is built like the listed bodies but left out of RBS, so a difference between them comes
  // from the list alone.
  RiderGame ride{{R"({"name": "Bone C", "position": [-40, 5, 4],
                     "components": [{"type": "Rigidbody", "mass": 2}, {"type": "SphereCollider", "radius": 0.1}]},)"}};
  auto& ragdoll = ride.game().component<level::Ragdoll>("Rider");
  ASSERT_EQ(ragdoll.bodies.size(), 2U);
  EXPECT_TRUE(ride.body("Bone A").kinematic()) << "the scene authors them dynamic";
  EXPECT_TRUE(ride.body("Bone B").kinematic());
  EXPECT_FALSE(ride.body("Bone C").kinematic()) << "not listed";
  // No frame runs between this reading and the comparison, so the velocity has to match exactly.
  const glm::vec3 c_velocity = ride.body("Bone C").velocity();

  ragdoll.activate();
  EXPECT_FALSE(ride.body("Bone A").kinematic());
  EXPECT_FALSE(ride.body("Bone B").kinematic());
  EXPECT_EQ(ride.body("Bone C").velocity(), c_velocity);
  EXPECT_TRUE(ride.anim().enabled()) << "the release leaves the animator to the skate";
  EXPECT_TRUE(ride.game().component<platform::Collider>("Bone A").enabled());
  ride.step(10);
  // Under the scene's gravity of -25, ten steps of 0.02 s let the body fall by about half a unit
  // from its height of 5.
  EXPECT_LT(ride.game().object("Bone A").transform().world_position().y, 5.0F) << "simulated now";

  // An empty list, made at run time: creation and release touch no body.
  ride.body("Bone A").set_kinematic(true);
  platform::GameObject& spare = ride.world().create_object("Spare Ragdoll", nullptr);
  // One body is kinematic and the other dynamic at this point. Creation would show by freezing
  // Bone B, release by freeing Bone A, so the pair covers both.
  auto& empty = spare.add_component<level::Ragdoll>();
  EXPECT_TRUE(empty.bodies.empty());
  EXPECT_TRUE(ride.body("Bone A").kinematic());
  EXPECT_FALSE(ride.body("Bone B").kinematic());
  empty.activate();
  EXPECT_TRUE(ride.body("Bone A").kinematic());
  EXPECT_FALSE(ride.body("Bone C").kinematic());
}

TEST(RagdollTest, AnEmptyListMakesTheCrashReleaseNothing) {
  // The last option empties the RBS list; the 2 keeps the usual number of skates.
  RiderGame ride{{R"({"prefab": "obstacle_bar", "name": "Bar", "position": [20, 0, 0]},)", 2, ""}};
  ASSERT_FALSE(ride.body("Bone A").kinematic()) << "no longer listed, so left as authored";
  // Made kinematic by hand, because a body that is already dynamic could not show a release.
  ride.body("Bone B").set_kinematic(true);
  ride.place("Skate A", ride.inside("Bar"));
  ride.step();
  EXPECT_FALSE(ride.anim().enabled()) << "the crash ran";
  EXPECT_FALSE(ride.body("Bone A").kinematic());
  EXPECT_TRUE(ride.body("Bone B").kinematic());
}

TEST(GroundTest, LandFollowsTheLastBeginOrEndWithNoCount) {
  // Two solid "BASE" boxes overlapping in x in [30, 32].
  RiderGame ride{{R"(
    {"name": "Base 1", "tag": "BASE", "position": [30, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 2]}]},
    {"name": "Base 2", "tag": "BASE", "position": [32, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 2]}]},)"}};
  level::Skate& a = ride.skate("Skate A");
  struct Move {
    float x;
    bool land;
    const char* what;
  };
  // Base 1 covers x from 28 to 32 and Base 2 from 30 to 34. Each move crosses the edge of one box,
  // so a single begin or end decides the flag; a count of touched boxes would keep it raised at
  // 33.
  const Move moves[] = {
      {29.0F, true, "into Base 1"},
      {31.0F, true, "into Base 2 as well"},
      {33.0F, false, "out of Base 1, still inside Base 2"},
      {31.0F, true, "back into Base 1"},
      {29.0F, false, "out of Base 2, still inside Base 1"},
      {40.0F, false, "out of both"},
  };
  // The rider's landing on the floor at the start raised both flags; start from lowered ones.
  a.on_ground = false;
  level::Skate& b = ride.skate("Skate B");
  b.on_ground = false;
  for (const Move& m : moves) {
    ride.place("Skate A", {m.x, 0.0F, 0.0F});
    // One step per move, so that the contact of one move is delivered before the next one begins.
    ride.step();
    EXPECT_EQ(a.on_ground, m.land) << m.what;
  }
  EXPECT_FALSE(b.on_ground) << "the other skate's flag is its own";
}

TEST(SpringPadTest, EachSkateRaisesThePadOnceByFiveTimesTheStep) {
  RiderGame ride{{R"({"prefab": "spring_pad", "name": "Spring", "position": [20, 0, 0]},)"}};
  const glm::vec3 start = ride.game().object("Spring").transform().world_position();
  // Looks the position up at each call, since the pad moves during the test.
  auto pad = [&] { return ride.game().object("Spring").transform().world_position(); };
  ride.place("Skate A", ride.inside("Spring"));
  ride.step();
  EXPECT_NEAR(pad().y - start.y, 0.04F, 1e-6F) << "0.4 x 5 x 0.02";
  ride.step(5);
  EXPECT_NEAR(pad().y - start.y, 0.04F, 1e-6F) << "once per contact that begins, not per step";
  // The target is worked out from the pad's present position, so this skate meets the pad where
  // the first contact left it.
  ride.place("Skate B", ride.inside("Spring"));
  ride.step();
  EXPECT_NEAR(pad().y - start.y, 0.08F, 1e-6F) << "the second skate raises it again";
  // Compared without a tolerance: the raise must leave x and z untouched.
  EXPECT_EQ(pad().x, start.x);
  EXPECT_EQ(pad().z, start.z);
  EXPECT_TRUE(ride.skate("Skate A").spring_jump);
  EXPECT_TRUE(ride.rider().jumping);
  ride.park("Skate A");
  ride.park("Skate B");
  ride.step(5);
  EXPECT_NEAR(pad().y - start.y, 0.08F, 1e-6F) << "nothing lowers it";
}

TEST(SpringPadTest, TheRaiseIsClampedAtTheFullHeightForLongFrames) {
  // The engine hands contact handlers the fixed step, 0.02 s, whatever the frame time, so a
  // longer step can only reach the skate through a direct call after a frame of that length.
  struct Case {
    double dt;
    float raise;
  };
  // The raise is 0.4 x min(1, 5 x dt). At 0.1 s that is 0.4 x 0.5 = 0.2; at 0.2 s the factor
  // reaches 1, and at 0.25 s it would be 1.25 but is held at 1.
  const Case cases[] = {{0.02, 0.04F}, {0.1, 0.2F}, {0.2, 0.4F}, {0.25, 0.4F}, {0.3, 0.4F}};
  RiderGame ride{{R"({"prefab": "spring_pad", "name": "Spring", "position": [20, 0, 0]},)"}};
  platform::GameObject& spring = ride.game().object("Spring");
  // Built once and used for each case, as it names the same pad and collider throughout.
  const platform::Contact contact{spring.get_component<platform::Collider>(), &spring, spring.tag()};
  for (const Case& c : cases) {
    ride.game().run(1, c.dt);
    // Makes sure that the world passes the long frame time on unshortened; otherwise the longer
    // cases would test nothing new.
    ASSERT_FLOAT_EQ(ride.world().time().delta_time(), static_cast<float>(c.dt));
    // Read anew for each case, because the pad keeps the height of the earlier raises.
    const glm::vec3 before = spring.transform().world_position();
    ride.skate("Skate A").on_trigger_begin(contact);
    const glm::vec3 after = spring.transform().world_position();
    EXPECT_NEAR(after.y - before.y, c.raise, 1e-6F) << "dt " << c.dt;
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.z, before.z);
  }
}

TEST(ObsMarkerTest, TheRendererComesOnWhenTheContactEndsAndStaysOn) {
  RiderGame ride{{R"({"prefab": "obs_marker", "name": "Marker", "position": [20, 0, 0]},)"}};
  auto& renderer = ride.game().component<platform::MeshRenderer>("Marker");
  ASSERT_FALSE(renderer.enabled());
  ride.place("Skate A", ride.inside("Marker"));
  ride.step();
  EXPECT_FALSE(renderer.enabled()) << "not when the contact begins";
  ride.park("Skate A");
  ride.step();
  EXPECT_TRUE(renderer.enabled()) << "when it ends";
  // Runs the whole visit again with each skate, so a handler that toggled the renderer instead of
  // switching it on would fail.
  for (const char* skate : {"Skate A", "Skate B"}) {
    ride.place(skate, ride.inside("Marker"));
    ride.step();
    EXPECT_TRUE(renderer.enabled()) << skate << " in: nothing switches it off";
    ride.park(skate);
    ride.step();
    EXPECT_TRUE(renderer.enabled()) << skate << " out: already on, stays on";
  }
}

/// What a contact of a skate can change, read all at once so a case sees every side effect.
struct Seen {
  bool faster = false;
  double timer = 0.0;
  bool ramp_jump = false;
  bool land = false;
  bool spring_jump = false;
  bool collider_on = false;
  bool rider_jump = false;
  float speed = 0.0F;
  bool anim_on = false;
  float tuck = 0.0F;
  bool faster_bool = false;
  // True only while both listed bodies are kinematic, so releasing either one clears it.
  bool ragdoll_kinematic = false;
  glm::vec3 other_position{0.0F};
  bool other_renderer_on = false;
  glm::vec4 first_child_colour{0.0F};
  // A count rather than a flag, so a crash shows as one line more than before, whatever was logged
  // earlier.
  int lf_lines = 0;
  std::size_t pending_calls = 0;
};

// Returns copies, so a reading taken before a contact stays as it was. The scene must hold an
// object "Other" with a mesh renderer and a child "Other Top" that has one too.
Seen see(RiderGame& ride) {
  level::Skate& a = ride.skate("Skate A");
  platform::AnimationController& anim = ride.anim();
  Seen s;
  s.faster = a.boosted;
  s.timer = a.boost_left;
  s.ramp_jump = a.ramp_jump;
  s.land = a.on_ground;
  s.spring_jump = a.spring_jump;
  s.collider_on = ride.game().component<platform::MeshCollider>("Skate A").enabled();
  s.rider_jump = ride.rider().jumping;
  s.speed = ride.follower().follow_speed();
  s.anim_on = anim.enabled();
  s.tuck = anim.layer_weight(level::kTuckLayer);
  s.faster_bool = anim.get_bool(strings::kAnimFaster);
  s.ragdoll_kinematic = ride.body("Bone A").kinematic() && ride.body("Bone B").kinematic();
  s.other_position = ride.game().object("Other").transform().world_position();
  s.other_renderer_on = ride.game().component<platform::MeshRenderer>("Other").enabled();
  s.first_child_colour = ride.game().component<platform::MeshRenderer>("Other Top").color();
  s.lf_lines = ride.log_count(strings::kLogLevelFailed);
  s.pending_calls = ride.world().pending_call_count();
  return s;
}

// Each field has a check of its own that does not stop the function, so one wrong contact reports
// everything it changed; the label names the case.
void expect_seen(const Seen& got, const Seen& want, const std::string& label) {
  SCOPED_TRACE(label);
  EXPECT_EQ(got.faster, want.faster) << "faster";
  EXPECT_DOUBLE_EQ(got.timer, want.timer) << "timer";
  EXPECT_EQ(got.ramp_jump, want.ramp_jump) << strings::kTagRamp;
  EXPECT_EQ(got.land, want.land) << "land";
  EXPECT_EQ(got.spring_jump, want.spring_jump) << "springjump";
  EXPECT_EQ(got.collider_on, want.collider_on) << "skate's collider";
  EXPECT_EQ(got.rider_jump, want.rider_jump) << "rider's jump";
  EXPECT_FLOAT_EQ(got.speed, want.speed) << "follow speed";
  EXPECT_EQ(got.anim_on, want.anim_on) << "animator switch";
  EXPECT_FLOAT_EQ(got.tuck, want.tuck) << "layer 2 weight";
  EXPECT_EQ(got.faster_bool, want.faster_bool) << strings::kAnimFaster;
  EXPECT_EQ(got.ragdoll_kinematic, want.ragdoll_kinematic) << "ragdoll kinematic";
  EXPECT_FLOAT_EQ(got.other_position.x, want.other_position.x) << "other's x";
  // Only the height gets a tolerance, since the spring adds 0.04 to it in floats.
  EXPECT_NEAR(got.other_position.y, want.other_position.y, 1e-6F) << "other's y";
  EXPECT_FLOAT_EQ(got.other_position.z, want.other_position.z) << "other's z";
  EXPECT_EQ(got.other_renderer_on, want.other_renderer_on) << "other's mesh renderer";
  EXPECT_EQ(got.first_child_colour, want.first_child_colour) << "other's first child colour";
  EXPECT_EQ(got.lf_lines, want.lf_lines) << "LF lines";
  EXPECT_EQ(got.pending_calls, want.pending_calls) << "delayed calls";
}

// One value for each way a contact can end, with None for a tag or an edge that must change
// nothing.
enum class Effect { None, Crash, Boost, Land, Leave, Spring, Ramp, Show };

/// What each effect changes in what was seen before the contact.
Seen expected(Seen s, Effect e) {
  // Works on its own copy and touches only the fields that the effect names. The others keep their
  // earlier values, so an unwanted side effect fails the comparison.
  switch (e) {
    case Effect::None:
      break;
    case Effect::Crash:
      s.collider_on = false;
      s.anim_on = false;
      s.ragdoll_kinematic = false;
      s.lf_lines += 1;
      // The speed is left alone here: the stop is still waiting as a delayed call when the state
      // is read.
      s.pending_calls += 1;
      break;
    case Effect::Boost:
      s.faster = true;
      // The full 3.5, with no frame taken off, because no frame runs between the contact and the
      // reading.
      s.timer = 3.5;
      s.speed = 12.0F;
      s.tuck = 0.0F;
      s.faster_bool = true;
      s.first_child_colour = kBlue;
      break;
    case Effect::Land:
      s.land = true;
      break;
    case Effect::Leave:
      s.land = false;
      break;
    case Effect::Spring:
      s.rider_jump = true;
      s.spring_jump = true;
      // 0.4 x 5 x 0.02 = 0.04, as the fixture's last frame lasted 0.02 s.
      s.other_position.y += 0.04F;
      break;
    case Effect::Ramp:
      s.rider_jump = true;
      s.ramp_jump = true;
      break;
    case Effect::Show:
      s.other_renderer_on = true;
      break;
  }
  return s;
}

TEST(SkateTagsTest, EachTagActsOnlyOnItsOwnEdgeAndMatchesExactly) {
  struct Case {
    std::string tag;
    ContactKind kind;
    Effect effect;
  };
  // Each tag appears with both edges, so a reaction to the wrong one is caught as well. The ramp
  // and the marker act when the contact ends, the ground on both edges.
  std::vector<Case> cases = {
      {strings::kTagObstacles, ContactKind::TriggerBegin, Effect::Crash},
      {strings::kTagObstacles, ContactKind::TriggerEnd, Effect::None},
      {strings::kTagSpeed, ContactKind::TriggerBegin, Effect::Boost},
      {strings::kTagSpeed, ContactKind::TriggerEnd, Effect::None},
      {strings::kTagBase, ContactKind::TriggerBegin, Effect::Land},
      {strings::kTagBase, ContactKind::TriggerEnd, Effect::Leave},
      {strings::kTagJumper, ContactKind::TriggerBegin, Effect::Spring},
      {strings::kTagJumper, ContactKind::TriggerEnd, Effect::None},
      {strings::kTagRamp, ContactKind::TriggerBegin, Effect::None},
      {strings::kTagRamp, ContactKind::TriggerEnd, Effect::Ramp},
      {strings::kTagObs, ContactKind::TriggerBegin, Effect::None},
      {strings::kTagObs, ContactKind::TriggerEnd, Effect::Show},
  };
  // Tags that differ in case, in one letter or by a trailing space would pass a loose or partial
  // comparison; here they must do nothing on either edge.
  for (const char* near_miss : {"OBSTACLE", "obstacles", "OBSTACLESS", "Speed", "SPEEDS", "base", "BASE ", "Jumper",
                                "SkateJump", "SKATEJUMP", "obs", "OB", "Untagged", ""}) {
    cases.push_back({near_miss, ContactKind::TriggerBegin, Effect::None});
    cases.push_back({near_miss, ContactKind::TriggerEnd, Effect::None});
  }
  for (const Case& c : cases) {
    RiderGame ride{{R"(
      {"name": "Other", "position": [60, 0, 0],
       "components": [{"type": "BoxCollider", "trigger": true}, {"type": "MeshRenderer", "enabled": false}],
       "children": [{"name": "Other Top", "components": [{"type": "MeshRenderer", "color": [1, 0, 0, 1]}]}]},)"}};
    // Set before the contact is delivered, because deliver copies the tag that the object has at
    // that moment.
    ride.game().object("Other").set_tag(c.tag);
    level::Skate& a = ride.skate("Skate A");
    // Start from the opposite of what a matching contact would leave, so that every change shows.
    a.on_ground = c.kind == ContactKind::TriggerEnd;
    // A skate starts with 3.5 here, which is also what a pad sets; another value is needed for the
    // restart to show.
    a.boost_left = 1.0;
    ride.rider().jumping = false;
    const Seen before = see(ride);
    // Delivered directly, with no frame run, so neither the countdown nor a delayed call can mix
    // its own changes into the reading.
    ride.deliver(c.kind, "Skate A", "Other");
    const bool begins = c.kind == ContactKind::TriggerBegin;
    expect_seen(see(ride), expected(before, c.effect), "'" + c.tag + "' " + (begins ? "begins" : "ends"));
  }
}

}  // namespace
}  // namespace glide::testing
