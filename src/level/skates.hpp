#pragma once
// One skate: where the ride meets the level's pads, ramps, ground and obstacles.

#include "platform/core/reflection.hpp"

namespace glide::platform {
class AnimationController;
class PathFollower;
}  // namespace glide::platform

namespace glide::level {

class PLAYER;
class RAGDOL;
class UIMANAGER;
class GAMEMANAGER;

/// A skate under one of the rider's feet; reacts to the tags of what its trigger touches.
class skates final : public platform::Component {  // NOLINT(readability-identifier-naming): scene name
 public:
  static constexpr const char* kTypeName = "skates";
  /// Seconds a speed pad's boost lasts.
  static constexpr double kBoostTime = 3.5;
  /// Seconds between an obstacle and the ride stopping.
  static constexpr float kKillDelay = 0.3F;
  static void describe(platform::TypeBuilder<skates>& t);

  void start() override;
  void update() override;
  void on_trigger_begin(const platform::Contact& other) override;
  void on_trigger_end(const platform::Contact& other) override;

  /// Stops the ride; reached by name through a delayed call.
  void playerkill();

 private:
  platform::Handle<PLAYER> player;
  platform::Handle<RAGDOL> ragdoll;
  platform::Handle<UIMANAGER> uiManager;

 public:
  bool faster = false;
  /// Seconds left of the boost. Double precision: a float loses enough over a few hundred
  /// subtractions of 1/60 s to end the boost a frame late.
  double timer = kBoostTime;
  bool skatejump = false;

 private:
  platform::Handle<GAMEMANAGER> gameManager;
  platform::Handle<platform::AnimationController> playerAnim;

 public:
  bool land = false;
  bool springjump = false;

 private:
  int doneCount = 0;

  /// The path follower on the rider's direct parent, looked up at each use.
  [[nodiscard]] platform::PathFollower* follower() const;
  [[nodiscard]] float playerspeed() const;
};

}  // namespace glide::level
