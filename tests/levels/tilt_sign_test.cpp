// The floating sign of every level tilts with a finger's drag, within its bounds, while the same
// drag stretches the rider: the sign reads the first touch, the rider reads the pointer that the
// first finger also moves.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "level/mouse_rotation.hpp"
#include "level_run.hpp"
#include "services/game_strings.hpp"

namespace glide::testing {
namespace {

constexpr float kScreenWidth = 720.0F;  // the headless screen
constexpr float kScreenHeight = 1280.0F;
constexpr std::uint64_t kPress = 20;

/// One finger: down at (0.4, 0.3), then each frame moved by `step` (viewport units), first right,
/// then left, then up. The scripted pointer and the scripted touch are separate steps, so each
/// frame gets both, as a device reports the first finger.
struct Drag {
  int right = 0, left = 0, up = 0;  ///< frames of each stroke
  float step = 0.01F;               ///< viewport units a frame

  [[nodiscard]] std::uint64_t end() const { return kPress + static_cast<std::uint64_t>(right + left + up); }
  [[nodiscard]] std::string script() const {
    nlohmann::json s = nlohmann::json::array();
    s.push_back({{"frame", 5}, {"tap", strings::kButtonTitle}});
    glm::vec2 at(0.4F, 0.3F);
    s.push_back({{"frame", kPress}, {"press", {at.x, at.y}}});
    s.push_back({{"frame", kPress}, {"touch", {{"phase", "began"}, {"pos", {at.x, at.y}}}}});
    std::uint64_t f = kPress;
    const auto stroke = [&](int frames, glm::vec2 move) {
      for (int i = 0; i < frames; ++i) {
        at += move;
        ++f;
        s.push_back({{"frame", f}, {"drag", {at.x, at.y}}});
        s.push_back({{"frame", f},
                     {"touch",
                      {{"phase", "moved"},
                       {"pos", {at.x, at.y}},
                       {"delta", {move.x * kScreenWidth, move.y * kScreenHeight}}}}});
      }
    };
    stroke(right, {step, 0.0F});
    stroke(left, {-step, 0.0F});
    stroke(up, {0.0F, step * kScreenWidth / kScreenHeight});
    return s.dump();
  }
};

/// An Euler angle in (-180, 180].
float signed_angle(float degrees) {
  return degrees > 180.0F ? degrees - 360.0F : degrees;
}

TEST(TiltSign, EveryLevelsSignTiltsWithinItsBoundsWhileTheRiderStretches) {
  Drag drag;
  // Brisk strokes, over before the rider reaches the first piece of any level.
  drag.step = 0.02F;
  drag.right = 25;  // 0.4 to 0.9 of the screen: past the sign's upper pitch bound
  drag.left = 40;   // back to 0.1: past the lower bound
  drag.up = 20;
  for (int level = 1; level <= kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    std::vector<glm::vec3> tilt;  // the sign's world Euler angles before each frame
    glm::vec2 x_bounds{0.0F};
    glm::vec2 z_bounds{0.0F};
    RunSetup setup;
    platform::Result<app::InputScript> script = app::InputScript::parse(drag.script());
    ASSERT_TRUE(script.ok()) << script.error().line();
    const RunRecord run =
        play(level, drag.end() + 2, fresh_data_dir("tilt"), setup, [&](platform::Engine& engine, std::uint64_t f) {
          platform::GameObject* sign = engine.world().find("Tilt Sign");
          const auto* rotation = sign != nullptr ? sign->get_component<level::MouseRotation>() : nullptr;
          if (rotation != nullptr) {
            tilt.push_back(sign->transform().world_euler());
            x_bounds = rotation->x_clamp;
            z_bounds = rotation->z_clamp;
          }
          app::feed_frame(engine, *script, f);
        });
    ASSERT_EQ(tilt.size(), drag.end() + 2) << "every level has a tilt sign";
    const auto pitch = [&](std::uint64_t f) { return signed_angle(tilt[f].x); };
    const auto roll = [&](std::uint64_t f) { return signed_angle(tilt[f].z); };
    // tilt[f] is what frame f left.
    const std::uint64_t right_end = kPress + static_cast<std::uint64_t>(drag.right);
    const std::uint64_t left_end = right_end + static_cast<std::uint64_t>(drag.left);
    const std::uint64_t up_end = left_end + static_cast<std::uint64_t>(drag.up);
    EXPECT_FLOAT_EQ(pitch(kPress), 0.0F) << "upright until the finger moves";
    EXPECT_GT(pitch(kPress + 10), 3.0F) << "a rightward drag tilts it at once";
    // Angles read back from the rotation: a few thousandths of a degree off the values set.
    constexpr float kReadBack = 0.01F;
    EXPECT_NEAR(pitch(right_end), x_bounds.y, kReadBack) << "and no further than its upper bound";
    EXPECT_NEAR(pitch(left_end), x_bounds.x, kReadBack) << "a leftward drag down to its lower bound";
    EXPECT_NEAR(roll(left_end), 0.0F, kReadBack) << "sideways drags do not roll it";
    EXPECT_NEAR(roll(up_end), z_bounds.y, kReadBack) << "an upward drag rolls it to its bound";
    for (std::uint64_t f = 1; f < tilt.size(); ++f) {
      EXPECT_TRUE(pitch(f) >= x_bounds.x - kReadBack && pitch(f) <= x_bounds.y + kReadBack)
          << "frame " << f << ": " << pitch(f);
      EXPECT_TRUE(roll(f) >= z_bounds.x - kReadBack && roll(f) <= z_bounds.y + kReadBack)
          << "frame " << f << ": " << roll(f);
      EXPECT_NEAR(tilt[f].y, tilt[1].y, 1e-3F)
          << "frame " << f << ": the heading stays, " << tilt[f].x << " " << tilt[f].y << " " << tilt[f].z;
    }
    // The same drag stretched the rider: legs wide at the right end, together at the left end.
    const auto spread = [&](std::uint64_t f) { return run.skates[f][1].x - run.skates[f][0].x; };
    EXPECT_LT(spread(kPress), 0.3F);
    EXPECT_GT(spread(right_end), 1.5F);
    EXPECT_LT(spread(left_end), 0.3F);
  }
}

}  // namespace
}  // namespace glide::testing
