/*
 * Drives the rider with a simulated pointer or touch and reads back the stretch value and the
 * animation time it leads to. The fixture builds a one-scene game, and its press, drag and release
 * helpers change the input and then run a frame, so a value read afterwards already reflects that
 * input. The touch test goes another way: it sets the touches and calls the rider directly without
 * running a frame.
 */
#include <gtest/gtest.h>

#include "level/player.hpp"
#include "level_fixture.hpp"
#include "platform/anim/animation_controller.hpp"
#include "services/game_strings.hpp"

namespace glide::testing {
namespace {

using level::Player;

/// The rider on a 1024-pixel-wide view, with the real rider prefab so the pose can be read back.
class PlayerPoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string scene = screens_scene();
    // Swap the bare rider for the real prefab with the same components.
    const std::string bare = R"({"name": "Rider", "components": [{"type": "PLAYER", "cam": "Pivot"}]})";
    const std::string prefab =
        R"({"prefab": "rider", "name": "Rider", "components": [{"type": "PLAYER", "cam": "Pivot"}]})";
    // If the bare text is gone, find returns npos and replace throws std::out_of_range, so a
    // changed scene stops the test here.
    scene.replace(scene.find(bare), bare.size(), prefab);
    assets = std::make_unique<FixtureAssets>(std::map<std::string, std::string>{{"03-pose.json", scene}});
    game = std::make_unique<Game>(assets->root(), assets->data());
    game->start(3);
    game->run(1);
  }
  Player& rider() { return game->component<Player>("Rider"); }
  platform::AnimationController& anim() { return game->component<platform::AnimationController>("Rider"); }
  void press(float x, float y = 300) {
    game->input().move_pointer({x, y});
    game->input().press();
    game->run(1);
  }
  void drag(float x, float y = 300) {
    game->input().move_pointer({x, y});
    game->run(1);
  }
  void release() {
    game->input().release();
    game->run(1);
  }
  // Declared before the game, so it is destroyed after it.
  std::unique_ptr<FixtureAssets> assets;
  std::unique_ptr<Game> game;
};

TEST_F(PlayerPoseTest, StretchIsFiveTimesTheHorizontalViewportDrag) {
  EXPECT_FLOAT_EQ(rider().stretch_value(), 0.0F);
  press(256);
  EXPECT_FLOAT_EQ(rider().stretch_value(), 0.0F) << "a press starts at 0";
  drag(512);
  // 5 x (512 - 256) / 1024 = 1.25, measured from where the press began, not from the last drag.
  EXPECT_FLOAT_EQ(rider().stretch_value(), 1.25F);
  EXPECT_FLOAT_EQ(anim().normalized_time(0), 1.25F) << "the pose is played unclamped";
  drag(128);
  // Left of the press the value turns negative: 5 x (128 - 256) / 1024 = -0.625.
  EXPECT_FLOAT_EQ(rider().stretch_value(), -0.625F);
  drag(128, 900);
  EXPECT_FLOAT_EQ(rider().stretch_value(), -0.625F) << "vertical movement changes nothing";
  drag(1024);
  release();
  EXPECT_FLOAT_EQ(rider().stretch_value(), 3.75F) << "a release keeps the pose";
  game->run(5);
  EXPECT_FLOAT_EQ(rider().stretch_value(), 3.75F);
  press(900);
  EXPECT_FLOAT_EQ(rider().stretch_value(), 0.0F) << "the next press, wherever it is, resets to 0";
  release();
  press(0);
  drag(1024);
  EXPECT_FLOAT_EQ(rider().stretch_value(), 5.0F) << "nothing clamps a drag across the view";
}

TEST_F(PlayerPoseTest, VerticalDragLeavesZero) {
  press(500, 100);
  drag(500, 1200);
  EXPECT_FLOAT_EQ(rider().stretch_value(), 0.0F);
}

TEST_F(PlayerPoseTest, TouchControlsMapsTheFingersAbsolutePosition) {
  struct Case {
    float x;
    platform::TouchPhase phase;
    float want;
  };
  // Inside the view the time is 2.4 x x / 1024 - 0.45, so 512 gives 0.75; outside it, the nearer
  // edge's value holds.
  const Case cases[] = {
      {0.0F, platform::TouchPhase::Moved, -0.45F},   {-50.0F, platform::TouchPhase::Moved, -0.45F},
      {512.0F, platform::TouchPhase::Moved, 0.75F},  {1024.0F, platform::TouchPhase::Moved, 1.95F},
      {2000.0F, platform::TouchPhase::Moved, 1.95F}, {512.0F, platform::TouchPhase::Stationary, 0.0F}};
  for (const Case& c : cases) {
    // Back to 0 first, so that the Stationary case shows that the pose was left alone.
    anim().play(strings::kAnimStretch, 0, 0.0F);
    platform::Touch t;
    t.phase = c.phase;
    t.position = {c.x, 300.0F};
    game->input().set_touches({t});
    rider().touch_controls();
    EXPECT_NEAR(anim().normalized_time(0), c.want, 1e-5F) << c.x;
  }
  game->input().set_touches({});
  anim().play(strings::kAnimStretch, 0, 0.3F);
  rider().touch_controls();
  EXPECT_NEAR(anim().normalized_time(0), 0.3F, 1e-6F) << "no finger changes nothing";
}

}  // namespace
}  // namespace glide::testing
