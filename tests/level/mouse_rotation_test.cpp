#include "level/mouse_rotation.hpp"

#include <gtest/gtest.h>

#include "level_fixture.hpp"

namespace glide::testing {
namespace {

using level::MouseRotation;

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
    EXPECT_FLOAT_EQ(MouseRotation::ClampAngle(c.angle, c.min, c.max), c.want)
        << c.angle << " in [" << c.min << ", " << c.max << "]";
  }
}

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
    const float degrees =
        glm::degrees(2.0F * std::asin(std::min(1.0F, glm::length(glm::vec3(turn.x, turn.y, turn.z)))));
    if (c.turns) {
      // 100 px x 18 / 18 x pi/180 x 0.02 s, used as degrees, about the world x axis only.
      EXPECT_NEAR(degrees, 0.0349F, 2e-4F) << c.name;
      const glm::vec3 axis = glm::normalize(glm::vec3(turn.x, turn.y, turn.z)) * (turn.w < 0 ? -1.0F : 1.0F);
      EXPECT_NEAR(axis.x, 1.0F, 1e-3F) << c.name;
    } else {
      EXPECT_NEAR(degrees, 0.0F, 1e-3F) << c.name;
    }
    EXPECT_NEAR(e.y, 90.0F, 1e-3F) << c.name;
  }
}

TEST_F(MouseRotationTest, TheMouseNeverTurnsIt) {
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

}  // namespace
}  // namespace glide::testing
