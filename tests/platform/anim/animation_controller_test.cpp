// The animator in a running world: play at a normalized time, transitions on triggers, bools
// and exit times, layer weights, the enabled switch and bad bindings.

#include "platform/anim/animation_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/anim/anim_types.hpp"
#include "platform/anim/animation_library.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/world.hpp"
#include "platform/loop/frame_loop.hpp"

namespace glide::platform {
namespace {

using nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;

/// Runs a callback in its per-frame or after-frame step, as game components talk to the animator.
class Asker final : public Component {
 public:
  static constexpr const char* kTypeName = "Asker";
  void update() override {
    if (on_update) {
      on_update();
    }
  }
  void late_update() override {
    if (on_late) {
      on_late();
    }
  }
  std::function<void()> on_update;
  std::function<void()> on_late;
};

/// Degrees of turn about Z that a bone's local rotation holds.
float roll_of(const Transform& t) {
  const float z = t.local_euler().z;
  return z > 180.0F ? z - 360.0F : z;
}

/// Two layers over a body with an arm and a leg:
///  layer 0 "Base": "Swing" (non-looping, 1 s: Arm roll 0 -> 90, Hips up 1 -> 2) and "Spin"
///    (looping, 2 s: Leg roll 0 -> 180 -> 360); "Kick" (Leg roll 60) reached from Swing by the
///    bool "KICK", back when it drops; Swing goes to "Rest" (no tracks) at its end.
///  layer 1 "Top": "Off" (no tracks) and "Wave" (Arm roll 40), entered by the trigger "WAVE"
///    with a 0.5 s fade, left by the trigger "STOP" at once.
json test_doc() {
  return json::parse(R"({"layers": [
    {"name": "Base", "states": [
      {"name": "Swing", "length": 1, "tracks": [
        {"bone": "Arm", "rotation": [[0, 0, 0, 0], [1, 0, 0, 90]]},
        {"bone": "Hips", "position": [[0, 0, 1, 0], [1, 0, 2, 0]]}]},
      {"name": "Spin", "length": 2, "loop": true, "tracks": [
        {"bone": "Leg", "rotation": [[0, 0, 0, 0], [1, 0, 0, 180], [2, 0, 0, 360]]}]},
      {"name": "Kick", "tracks": [{"bone": "Leg", "rotation": [[0, 0, 0, 60]]}]},
      {"name": "Rest"}],
     "transitions": [
      {"from": "Swing", "to": "Kick", "bool": "KICK", "blend": 0},
      {"from": "Kick", "to": "Swing", "bool": "KICK", "value": false, "blend": 0},
      {"from": "Swing", "to": "Rest", "exit_time": 1, "blend": 0}]},
    {"name": "Top", "states": [
      {"name": "Off"},
      {"name": "Wave", "tracks": [{"bone": "Arm", "rotation": [[0, 0, 0, 40]]}]}],
     "transitions": [
      {"from": "*", "to": "Wave", "trigger": "WAVE", "blend": 0.5},
      {"from": "Wave", "to": "Off", "trigger": "STOP", "blend": 0}]}]})");
}

struct AnimatorFixture : ::testing::Test {
  AnimatorFixture() {
    w.log().set_quiet(true);
    EXPECT_TRUE(AnimationLibrary::of(w).put("test_body", test_doc()).ok());
    GameObject& body = w.create_object("Body");
    GameObject& hips = w.create_object("Hips", &body);
    hips.transform().set_local_position({0, 1, 0});
    arm = &w.create_object("Arm", &hips).transform();
    leg = &w.create_object("Leg", &hips).transform();
    hips_t = &hips.transform();
    asker = &body.add_component<Asker>();
    anim = &body.add_component<AnimationController>();
    anim->set_controller("test_body");
  }

  void frame(double dt = kFrame) { EXPECT_TRUE(loop.run_frame(dt).ok()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      frame();
    }
  }

  World w;
  /// The engine's own frame order, with the animation evaluated where the engine does it.
  FrameLoop loop = [this] {
    FrameLoop l(w);
    l.on(FramePhase::Animate, [this](double) { AnimationSystem::of(w).evaluate(w); });
    return l;
  }();
  AnimationController* anim = nullptr;
  Asker* asker = nullptr;
  Transform* arm = nullptr;
  Transform* leg = nullptr;
  Transform* hips_t = nullptr;
};

TEST_F(AnimatorFixture, PlayShowsExactlyTheNormalizedTimeAskedEveryFrame) {
  struct Case {
    const char* state;
    float normalized;
    float arm_roll;
    float leg_roll;
    float hips_y;
  };
  const std::vector<Case> cases = {
      {"Swing", -5.0F, 0.0F, 0.0F, 1.0F}, {"Swing", -0.45F, 0.0F, 0.0F, 1.0F}, {"Swing", 0.0F, 0.0F, 0.0F, 1.0F},
      {"Swing", 0.5F, 45.0F, 0.0F, 1.5F}, {"Swing", 1.0F, 90.0F, 0.0F, 2.0F},  {"Swing", 1.95F, 90.0F, 0.0F, 2.0F},
      {"Spin", 0.25F, 0.0F, 90.0F, 1.0F}, {"Spin", 1.25F, 0.0F, 90.0F, 1.0F},  {"Spin", -0.25F, 0.0F, -90.0F, 1.0F},
  };
  float played = 0.0F;
  const char* state = "Swing";
  asker->on_update = [&] { anim->play(state, 0, played); };
  for (const Case& c : cases) {
    state = c.state;
    played = c.normalized;
    for (int f = 0; f < 3; ++f) {  // the clock does not drift while the state is played each frame
      frame();
      EXPECT_NEAR(roll_of(*arm), c.arm_roll, 0.01F) << c.state << " at " << c.normalized;
      EXPECT_NEAR(roll_of(*leg), c.leg_roll, 0.01F) << c.state << " at " << c.normalized;
      EXPECT_NEAR(hips_t->local_position().y, c.hips_y, 1e-5F) << c.state << " at " << c.normalized;
      EXPECT_EQ(anim->state_name(0), c.state);
    }
  }
}

TEST_F(AnimatorFixture, StateTimeRunsOnScaledFrameTime) {
  anim->play("Swing", 0, 0.0F);
  frames(31);  // the first frame shows the time played; thirty more add half a second
  EXPECT_NEAR(anim->normalized_time(0), 0.5F, 1e-4F);
  EXPECT_NEAR(roll_of(*arm), 45.0F, 0.02F);
  w.set_time_scale(0.0F);
  frames(30);
  EXPECT_NEAR(anim->normalized_time(0), 0.5F, 1e-4F);
  w.set_time_scale(0.5F);
  frames(30);
  EXPECT_NEAR(anim->normalized_time(0), 0.75F, 1e-4F);
}

TEST_F(AnimatorFixture, NonLoopingStateLeavesAtItsExitTime) {
  anim->play("Swing", 0, 0.9F);
  frames(5);
  EXPECT_EQ(anim->state_name(0), "Swing");
  frames(3);  // six frames of clock bring 0.9 to 1; the evaluation after that moves on
  EXPECT_EQ(anim->state_name(0), "Rest");
  // "Rest" has no tracks: the channels Swing drove go back to their bound pose.
  EXPECT_NEAR(roll_of(*arm), 0.0F, 0.01F);
  EXPECT_NEAR(hips_t->local_position().y, 1.0F, 1e-5F);
}

TEST_F(AnimatorFixture, TriggerAskedInAFramesHandlersShowsInThatFrame) {
  asker->on_update = [&] {
    if (w.time().frame() == 2) {
      anim->set_trigger("WAVE");
    }
  };
  anim->play("Rest", 0, 0.0F);
  frame();
  EXPECT_EQ(anim->state_name(1), "Off");
  EXPECT_NEAR(roll_of(*arm), 0.0F, 0.01F);
  frame();
  EXPECT_EQ(anim->next_state_name(1), "Wave");
  // One frame into a 0.5 s fade from a state without tracks: 1/30 of the wave's 40 degrees.
  EXPECT_NEAR(roll_of(*arm), 40.0F / 30.0F, 0.05F);
  frames(30);
  EXPECT_EQ(anim->state_name(1), "Wave");
  EXPECT_EQ(anim->next_state_name(1), "");
  EXPECT_NEAR(roll_of(*arm), 40.0F, 0.01F);
  anim->set_trigger("STOP");
  frame();
  EXPECT_EQ(anim->state_name(1), "Off");
  EXPECT_NEAR(roll_of(*arm), 0.0F, 0.01F);
}

TEST_F(AnimatorFixture, TriggerLastsOneEvaluation) {
  // "STOP" leads only from Wave; raised while the layer is Off it must not linger until Wave.
  anim->set_trigger("STOP");
  frame();
  anim->set_trigger("WAVE");
  frames(40);
  EXPECT_EQ(anim->state_name(1), "Wave");
  // A trigger raised after a frame's evaluation is seen by the next one.
  asker->on_late = [&] {
    if (w.time().frame() == 45) {
      anim->set_trigger("STOP");
    }
  };
  frames(4);  // frames 42..45
  EXPECT_EQ(anim->state_name(1), "Wave");
  frame();
  EXPECT_EQ(anim->state_name(1), "Off");
}

TEST_F(AnimatorFixture, AnyStateTriggerDoesNotRestartItsOwnTarget) {
  anim->set_trigger("WAVE");
  frames(10);
  const std::string_view fading_into = anim->next_state_name(1);
  anim->set_trigger("WAVE");
  frames(1);
  EXPECT_EQ(fading_into, "Wave");
  EXPECT_EQ(anim->next_state_name(1), "Wave");
  frames(25);
  EXPECT_EQ(anim->state_name(1), "Wave") << "the fade went on, not restarted";
}

TEST_F(AnimatorFixture, BoolMovesBetweenStatesBothWays) {
  anim->play("Swing", 0, 0.2F);
  frame();
  anim->set_bool("KICK", true);
  EXPECT_TRUE(anim->get_bool("KICK"));
  frame();
  EXPECT_EQ(anim->state_name(0), "Kick");
  EXPECT_NEAR(roll_of(*leg), 60.0F, 0.01F);
  frames(5);
  EXPECT_EQ(anim->state_name(0), "Kick") << "a bool holds, unlike a trigger";
  anim->set_bool("KICK", false);
  frame();
  EXPECT_EQ(anim->state_name(0), "Swing");
  EXPECT_NEAR(roll_of(*leg), 0.0F, 0.01F);
}

TEST_F(AnimatorFixture, LayerWeightMixesAnOverrideLayerOverTheOneBelow) {
  asker->on_update = [&] { anim->play("Swing", 0, 0.5F); };  // arm at 45 from the base layer
  anim->set_trigger("WAVE");
  frames(40);  // wave fully in: 40 degrees over the base's 45
  struct Case {
    float weight;
    float stored;
    float arm_roll;
  };
  const std::vector<Case> cases = {
      {1.0F, 1.0F, 40.0F}, {0.5F, 0.5F, 42.5F}, {0.0F, 0.0F, 45.0F},
      {0.3F, 0.3F, 43.5F}, {1.7F, 1.0F, 40.0F}, {-2.0F, 0.0F, 45.0F},
  };
  for (const Case& c : cases) {
    anim->set_layer_weight(1, c.weight);
    EXPECT_EQ(anim->layer_weight(1), c.stored);
    frame();
    EXPECT_NEAR(roll_of(*arm), c.arm_roll, 0.01F) << "weight " << c.weight;
  }
  EXPECT_EQ(anim->layer_weight(7), 0.0F);
}

TEST(AnimatorLayers, AdditiveLayerTurnsOnTopByItsWeight) {
  World w;
  w.log().set_quiet(true);
  ASSERT_TRUE(AnimationLibrary::of(w)
                  .put("test_additive", json::parse(R"({"layers": [
    {"states": [{"name": "Base", "tracks": [{"bone": "Spine", "rotation": [[0, 30, 0, 0]],
                                             "position": [[0, 0, 1, 0]]}]}]},
    {"blend": "additive", "weight": 0.5, "states": [{"name": "Lean",
       "tracks": [{"bone": "Spine", "rotation": [[0, 20, 0, 0]], "position": [[0, 0, -0.2, 0.4]]}]}]}]})"))
                  .ok());
  GameObject& root = w.create_object("Root");
  Transform& spine = w.create_object("Spine", &root).transform();
  auto& anim = root.add_component<AnimationController>();
  anim.set_controller("test_additive");
  for (const float weight : {0.5F, 1.0F, 0.0F}) {
    anim.set_layer_weight(1, weight);
    w.time().begin_frame(kFrame);
    AnimationSystem::of(w).evaluate(w);
    EXPECT_NEAR(spine.local_euler().x, 30.0F + 20.0F * weight, 0.01F) << weight;
    EXPECT_NEAR(spine.local_position().y, 1.0F - 0.2F * weight, 1e-5F) << weight;
    EXPECT_NEAR(spine.local_position().z, 0.4F * weight, 1e-5F) << weight;
  }
}

TEST_F(AnimatorFixture, PlayingTheBaseLayerEveryFrameLeavesUpperLayersRunning) {
  asker->on_update = [&] { anim->play("Spin", 0, 0.25F); };
  anim->set_trigger("WAVE");
  frames(60);
  EXPECT_EQ(anim->state_name(1), "Wave");
  EXPECT_NEAR(roll_of(*arm), 40.0F, 0.01F) << "the upper layer drives the arm";
  EXPECT_NEAR(roll_of(*leg), 90.0F, 0.01F) << "the base layer still drives the leg";
}

TEST_F(AnimatorFixture, SwitchedOffItLeavesTheBonesAlone) {
  anim->play("Swing", 0, 0.5F);
  frame();
  anim->set_enabled(false);
  arm->set_local_euler({0, 0, 10});  // a ragdoll takes the bone
  hips_t->set_local_position({3, 0, 0});
  frames(10);
  EXPECT_NEAR(roll_of(*arm), 10.0F, 0.01F);
  EXPECT_EQ(hips_t->local_position(), glm::vec3(3, 0, 0));
  // Its clock stopped too: switched on again it goes on from where it was.
  anim->set_enabled(true);
  frame();
  EXPECT_NEAR(anim->normalized_time(0), 0.5F + 1.0F / 60.0F, 1e-4F);
}

TEST_F(AnimatorFixture, LeavesBonesWithoutTracksAlone) {
  GameObject& extra = w.create_object("Hand", &arm->game_object());
  extra.transform().set_local_euler({5, 6, 7});
  anim->play("Swing", 0, 0.7F);
  frames(3);
  const glm::vec3 e = extra.transform().local_euler();
  EXPECT_NEAR(e.x, 5.0F, 1e-3F);
  EXPECT_NEAR(e.y, 6.0F, 1e-3F);
  EXPECT_NEAR(e.z, 7.0F, 1e-3F);
  EXPECT_EQ(arm->local_position(), glm::vec3(0.0F)) << "rotation tracks leave the position alone";
}

TEST_F(AnimatorFixture, UnknownNamesWarnOnceAndChangeNothing) {
  anim->play("Swing", 0, 0.5F);
  frame();
  for (int i = 0; i < 3; ++i) {
    anim->play("Fly", 0, 0.5F);
    anim->play("Wave", 0, 0.5F);  // a state of another layer
    anim->set_trigger("JUMP");
    anim->set_bool("FAST", true);
    anim->set_layer_weight(5, 1.0F);
  }
  frame();
  EXPECT_EQ(anim->state_name(0), "Swing");
  std::vector<std::string> warnings;
  for (const LogLine& l : w.log().lines()) {
    if (l.level == LogLevel::Warning) {
      warnings.push_back(l.text);
    }
  }
  const std::string file = AnimationLibrary::of(w).file_of("test_body").string();
  const std::vector<std::string> expected = {
      "Animator on 'Body': no state 'Fly' on layer 0 of " + file,
      "Animator on 'Body': no state 'Wave' on layer 0 of " + file,
      "Animator on 'Body': no transition of " + file + " uses the trigger 'JUMP'",
      "Animator on 'Body': no transition of " + file + " uses the bool 'FAST'",
      "Animator on 'Body': no layer 5 in " + file,
  };
  EXPECT_EQ(warnings, expected);
}

TEST(AnimatorBinding, MissingBoneIsOneLineNamingFileAndEntry) {
  World w;
  w.log().set_quiet(true);
  ASSERT_TRUE(AnimationLibrary::of(w)
                  .put("test_missing", json::parse(R"({"layers": [
    {"name": "Base", "states": [{"name": "Pose", "tracks": [
      {"bone": "Hips", "rotation": [[0, 0, 0, 0]]}, {"bone": "Tail", "rotation": [[0, 0, 0, 0]]}]}]}]})"))
                  .ok());
  GameObject& root = w.create_object("Rider");
  GameObject& hips = w.create_object("Hips", &root);
  hips.transform().set_local_euler({0, 0, 33});
  auto& anim = root.add_component<AnimationController>();
  anim.set_controller("test_missing");
  const std::string expected = AnimationLibrary::of(w).file_of("test_missing").string() +
                               ": layer 'Base' state 'Pose' track 'Tail': no object of that name below 'Rider'";
  const Result<void> bound = bind_animators(w);
  ASSERT_FALSE(bound.ok());
  EXPECT_EQ(bound.error().line(), expected);
  EXPECT_EQ(anim.error(), expected);
  EXPECT_FALSE(anim.bound());
  for (int i = 0; i < 3; ++i) {
    w.time().begin_frame(kFrame);
    w.run_starts();
    anim.play("Pose", 0, 0.0F);
    AnimationSystem::of(w).evaluate(w);
  }
  EXPECT_NEAR(roll_of(hips.transform()), 33.0F, 1e-3F) << "a controller that failed to bind poses nothing";
  ASSERT_EQ(w.log().lines().size(), 1U);
  EXPECT_EQ(w.log().lines()[0].text, expected);
}

TEST(AnimatorBinding, ControllerFieldMustNameAnAsset) {
  World w;
  w.log().set_quiet(true);
  auto& missing = w.create_object("A").add_component<AnimationController>();
  missing.set_controller("no_such_controller");
  auto& empty = w.create_object("B").add_component<AnimationController>();
  const Result<void> unread = missing.bind();
  const Result<void> unnamed = empty.bind();
  ASSERT_FALSE(unread.ok());
  ASSERT_FALSE(unnamed.ok());
  EXPECT_EQ(unread.error().line(), AnimationLibrary::of(w).file_of("no_such_controller").string() + ": cannot be read");
  EXPECT_EQ(unnamed.error().line(), "Animator on 'B': field 'controller': no controller asset named");
}

TEST(AnimatorTypes, RegisteredForSceneFiles) {
  register_anim_types();
  const TypeInfo* t = TypeRegistry::global().find("Animator");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->field("controller"), nullptr);
}

}  // namespace
}  // namespace glide::platform
