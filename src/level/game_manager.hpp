#pragma once
// Level settings: the base riding speed, the finish heading, the celebration effects, the fog,
// and the fall-out test.

#include "platform/core/reflection.hpp"

namespace glide::level {

class Player;
class UiManager;

/// The level's settings and its fall-out test.
class GameManager final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "GAMEMANAGER";
  /// Below this height the rider has fallen out of the course.
  static constexpr float kFallOutHeight = -200.0F;
  static void describe(platform::TypeBuilder<GameManager>& t);

  void start() override;
  void update() override;

  float player_speed = 5.0F;    ///< base follow speed, applied by the speed pads
  float finish_heading = 0.0F;  ///< finish heading (yaw, degrees)
  platform::Handle<platform::GameObject> finish_effect_1;
  platform::Handle<platform::GameObject> finish_effect_2;

 private:
  platform::Handle<Player> player_;
  platform::Handle<UiManager> ui_manager_;
  int done_count_ = 0;
};

}  // namespace glide::level
