/*
 * Checks how touches tilt an object and how its pitch and roll are held within bounds. The clamp
 * is tested alone with a table of angles, then the component runs inside a fixture scene, first
 * with touches set by hand and then with a scripted drag. The first frame already clamps the
 * starting pose, so tests that measure a turn run it before they set their own pose.
 */
#include "level/mouse_rotation.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/game.hpp"
#include "app/input_script.hpp"
#include "level_fixture.hpp"

namespace glide::level {
/// The tests' way to the private clamp.
struct MouseRotationAccess {
  // Private access has to be granted by MouseRotation to this exact name in this namespace, so
  // renaming or moving the struct breaks the build.
  static float clamp_angle(float angle, float min, float max) { return MouseRotation::clamp_angle(angle, min, max); }
};
}  // namespace glide::level

namespace glide::testing {
namespace {

using level::MouseRotation;
using level::MouseRotationAccess;

// An angle outside the range goes to the bound that is nearer around the circle. For 10 to 50, 210
// is 160 degrees from either bound and goes to 50, while 211 is 159 from 10 and goes there. With a
// lower bound of exactly 0 nothing wraps: 350 in 0 to 25 gives 25, though 0 is nearer around the
// circle.
TEST(ClampAngleTest, FollowsTheWrapAndNearestBoundRules) {
  struct Case {
    float angle, min, max, want;
  };
  const Case cases[] = {
      // Bounds on both sides of 0: one wrap down by 360.
      {0, -25, 25, 0},
      {10, -25, 25, 10},
      {25, -25, 25, 25},
      {359, -25, 25, -1},
      {340, -25, 25, -20},
      {335, -25, 25, -25},
      {334, -25, 25, -25},
      {26, -25, 25, 25},
      {30, -25, 25, 25},
      {179, -25, 25, 25},
      {180, -25, 25, 25},
      {181, -25, 25, -25},
      {200, -25, 25, -25},
      {-30, -25, 25, -25},
      {385, -25, 25, 25},
      // A positive lower bound: one wrap up by 360; ties go to the upper bound.
      {30, 10, 50, 30},
      {10, 10, 50, 10},
      {5, 10, 50, 10},
      {60, 10, 50, 50},
      {209, 10, 50, 50},
      {210, 10, 50, 50},
      {211, 10, 50, 10},
      {-330, 10, 50, 30},
      // No wrap at all.
      {350, -50, -10, -10},
      {0, -50, -10, -10},
      {-20, -50, -10, -20},
      {-60, -50, -10, -50},
      {350, 0, 25, 25},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(MouseRotationAccess::clamp_angle(c.angle, c.min, c.max), c.want)
        << c.angle << " in [" << c.min << ", " << c.max << "]";
  }
}

// Starts with pitch 40 outside the bounds and roll 350, which is -10, inside them. The scene names
// no bounds, so the component's defaults apply.
std::string tilt_scene(bool collided, float rot_speed) {
  return R"({"objects": [{"name": "Board", "rotation": [40, 90, 350], "components": [
      {"type": "MouseRotation", "collided": )" +
         std::string(collided ? "true" : "false") + R"(, "rotSpeed": )" + std::to_string(rot_speed) + R"(}]}]})";
}

class MouseRotationTest : public ::testing::Test {
 protected:
  void open(bool collided, float rot_speed) {
    assets = std::make_unique<FixtureAssets>(
        std::map<std::string, std::string>{{"00-tilt.json", tilt_scene(collided, rot_speed)}});
    game = std::make_unique<Game>(assets->root(), assets->data());
    game->start(0);
  }
  platform::Transform& board() { return game->object("Board").transform(); }
  std::unique_ptr<FixtureAssets> assets;
  std::unique_ptr<Game> game;
};

TEST_F(MouseRotationTest, ClampsPitchAndRollAndKeepsTheStartYawEvenWithoutATouch) {
  open(false, 0.0F);
  game->run(1);
  const glm::vec3 e = board().world_euler();
  EXPECT_NEAR(e.x, 25.0F, 1e-3F);
  EXPECT_NEAR(e.y, 90.0F, 1e-3F);
  EXPECT_NEAR(e.z, 350.0F, 1e-3F) << "-10 reads back as 350";
}

TEST_F(MouseRotationTest, OnlyAMovingFirstTouchTurnsWhileTheSwitchIsOn) {
  struct Case {
    const char* name;
    bool collided;
    float rot_speed;
    platform::TouchPhase phase;
    bool second_finger_moves;
    float time_scale;
    bool turns;
  };
  // Each case after the first has its own reason not to turn. In the resting case both fingers
  // report 100 px, so neither the first finger's delta nor the second finger's motion may count.
  const Case cases[] = {
      {"moving", true, 18, platform::TouchPhase::Moved, false, 1, true},
      {"switch off", false, 18, platform::TouchPhase::Moved, false, 1, false},
      {"no speed", true, 0, platform::TouchPhase::Moved, false, 1, false},
      {"resting", true, 18, platform::TouchPhase::Stationary, true, 1, false},
      {"paused", true, 18, platform::TouchPhase::Moved, false, 0, false},
  };
  for (const Case& c : cases) {
    open(c.collided, c.rot_speed);
    game->run(1);  // the first frame clamps the starting pose
    // Pitch and roll of 0 lie within the bounds, so the clamp adds no turn of its own. The yaw of
    // 90 separates the world x axis from the board's own.
    board().set_world_euler({0, 90, 0});
    const glm::quat before = board().world_rotation();
    game->world().set_time_scale(c.time_scale);
    std::vector<platform::Touch> touches(c.second_finger_moves ? 2 : 1);
    touches[0].phase = c.phase;
    touches[0].delta = {100.0F, 0.0F};
    if (c.second_finger_moves) {
      touches[1].finger_id = 1;
      touches[1].phase = platform::TouchPhase::Moved;
      touches[1].delta = {100.0F, 0.0F};
    }
    game->input().set_touches(touches);
    game->run(1, 0.02);
    const glm::vec3 e = board().world_euler();
    // The turn this frame, as a rotation in world axes.
    const glm::quat turn = board().world_rotation() * glm::inverse(before);
    // Uses asin of the vector part because the turn is tiny: at 0.0349 degrees the cosine of the
    // half angle is about 1 - 5e-8, too close to 1 for acos on a float.
    const float degrees =
        glm::degrees(2.0F * std::asin(std::min(1.0F, glm::length(glm::vec3(turn.x, turn.y, turn.z)))));
    if (c.turns) {
      // 100 px x 18 / 18 x pi/180 x 0.02 s, used as degrees, about the world x axis only.
      EXPECT_NEAR(degrees, 0.0349F, 2e-4F) << c.name;
      // Normalized in this branch alone, since without a turn the vector has no direction. The
      // sign flip makes q and -q give the same axis.
      const glm::vec3 axis = glm::normalize(glm::vec3(turn.x, turn.y, turn.z)) * (turn.w < 0 ? -1.0F : 1.0F);
      EXPECT_NEAR(axis.x, 1.0F, 1e-3F) << c.name;
    } else {
      EXPECT_NEAR(degrees, 0.0F, 1e-3F) << c.name;
    }
    EXPECT_NEAR(e.y, 90.0F, 1e-3F) << c.name;
  }
}

TEST_F(MouseRotationTest, TheMouseNeverTurnsIt) {
  // The switch and speed are both on, so a touch moving 500 px would turn the board by about 0.145
  // degrees, far above the tolerance below.
  open(true, 18.0F);
  game->run(1);
  board().set_world_euler({0, 90, 0});
  game->input().move_pointer({100, 100});
  game->input().press();
  game->run(1);
  game->input().move_pointer({600, 900});
  game->run(1);
  const glm::vec3 e = board().world_euler();
  EXPECT_NEAR(e.x, 0.0F, 1e-4F);
  EXPECT_NEAR(e.z, 0.0F, 1e-4F);
}

TEST(MouseRotationSceneTest, SceneValuesAndScriptedTouchesTiltItWithinItsOwnBounds) {
  // Every field from the scene, none at its default. The sign faces +Z, so the world axes of the
  // turn are its own pitch and roll axes.
  FixtureAssets assets(
      std::map<std::string, std::string>{{"00-sign.json", R"({"objects": [{"name": "Sign", "components": [
      {"type": "MouseRotation", "collided": true, "rotSpeed": 1800, "xClamp": [-10, 15], "zClamp": [-20, 5]}]}]})"}});
  Game game(assets.root(), assets.data());
  game.start(0);
  // The headless runner's scripted input: touch 0 moves 100 px right and down for 10 frames,
  // then left and up for 10.
  nlohmann::json steps = nlohmann::json::array();
  // Each frame turns about 2.91 degrees, so ten would reach 29: x stops at 15 on the sixth and z
  // at -20 on the seventh. The way back is also long enough to hit the opposite bounds, -10 and 5.
  for (int f = 2; f <= 11; ++f) {
    steps.push_back({{"frame", f}, {"touch", {{"phase", "moved"}, {"pos", {0.5, 0.5}}, {"delta", {100, -100}}}}});
  }
  for (int f = 20; f <= 29; ++f) {
    steps.push_back({{"frame", f}, {"touch", {{"phase", "moved"}, {"pos", {0.5, 0.5}}, {"delta", {-100, 100}}}}});
  }
  platform::Result<app::InputScript> script = app::InputScript::parse(steps.dump());
  ASSERT_TRUE(script.ok()) << script.error().line();
  // Euler angles read back from 0 to 360, so 350 becomes -10 and can be compared with the bounds.
  const auto signed_angle = [](float e) { return e > 180.0F ? e - 360.0F : e; };
  glm::vec3 after[31];
  for (std::uint64_t f = 1; f <= 30; ++f) {
    app::feed_frame(game.engine(), *script, f);
    game.run(1);
    const glm::vec3 e = game.object("Sign").transform().world_euler();
    after[f] = {signed_angle(e.x), signed_angle(e.y), signed_angle(e.z)};
    EXPECT_NEAR(after[f].y, 0.0F, 1e-3F) << "frame " << f;
    EXPECT_TRUE(after[f].x >= -10.001F && after[f].x <= 15.001F) << "frame " << f << ": x " << after[f].x;
    EXPECT_TRUE(after[f].z >= -20.001F && after[f].z <= 5.001F) << "frame " << f << ": z " << after[f].z;
  }
  // 100 px x 1800 / 18 x pi/180 x 1/60 s, used as degrees.
  constexpr float kTurn = 100.0F * 1800.0F / 18.0F * 0.017453292F / 60.0F;
  EXPECT_NEAR(after[1].x, 0.0F, 1e-3F) << "no touch yet";
  EXPECT_NEAR(after[2].x, kTurn, 0.02F);
  EXPECT_NEAR(after[2].z, -kTurn, 0.02F);
  EXPECT_NEAR(after[11].x, 15.0F, 1e-3F) << "held at the scene's upper x bound";
  EXPECT_NEAR(after[11].z, -20.0F, 1e-3F) << "held at the scene's lower z bound";
  EXPECT_NEAR(after[19].x, 15.0F, 1e-3F) << "a resting touch turns nothing";
  EXPECT_NEAR(after[29].x, -10.0F, 1e-3F);
  EXPECT_NEAR(after[29].z, 5.0F, 1e-3F);
}

}  // namespace
}  // namespace glide::testing
