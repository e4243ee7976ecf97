#pragma once
// Level settings: the base riding speed, the finish heading, the celebration effects, the fog,
// and the fall-out test.

#include "platform/core/reflection.hpp"

namespace glide::level {

class PLAYER;
class UIMANAGER;

/// The level's settings and its fall-out test.
class GAMEMANAGER final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "GAMEMANAGER";
  /// Below this height the rider has fallen out of the course.
  static constexpr float kFallOutHeight = -200.0F;
  static void describe(platform::TypeBuilder<GAMEMANAGER>& t);

  void start() override;
  void update() override;

  float playerspeed = 5.0F;  ///< base follow speed, applied by the speed pads
  float myrot = 0.0F;        ///< finish heading (yaw, degrees)
  platform::Handle<platform::GameObject> PE1;
  platform::Handle<platform::GameObject> PE2;

 private:
  platform::Handle<PLAYER> player;
  platform::Handle<UIMANAGER> uiManager;
  int doneCount = 0;
};

}  // namespace glide::level
