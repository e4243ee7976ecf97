#pragma once
// One skate: where the ride meets the level's pads, ramps, ground and obstacles.

#include "platform/core/reflection.hpp"

namespace glide::platform {
class AnimationController;
class PathFollower;
}  // namespace glide::platform

namespace glide::level {

class Player;
class Ragdoll;
class UiManager;
class GameManager;

/// A skate under one of the rider's feet; reacts to the tags of what its trigger touches.
class Skate final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "skates";
  /// Seconds a speed pad's boost lasts.
  static constexpr double kBoostTime = 3.5;
  /// Seconds between an obstacle and the ride stopping.
  static constexpr float kKillDelay = 0.3F;
  static void describe(platform::TypeBuilder<Skate>& t);

  void start() override;
  void update() override;
  void on_trigger_begin(const platform::Contact& other) override;
  void on_trigger_end(const platform::Contact& other) override;

  /// Stops the ride; reached by name through a delayed call.
  void stop_ride();

 private:
  platform::Handle<Player> player_;
  platform::Handle<Ragdoll> ragdoll_;
  platform::Handle<UiManager> ui_manager_;

 public:
  bool boosted = false;
  /// Seconds left of the boost. Double precision: a float loses enough over a few hundred
  /// subtractions of 1/60 s to end the boost a frame late.
  double boost_left = kBoostTime;
  bool ramp_jump = false;

 private:
  platform::Handle<GameManager> game_manager_;
  platform::Handle<platform::AnimationController> rider_animator_;

 public:
  bool on_ground = false;
  bool spring_jump = false;

 private:
  int done_count_ = 0;

  /// The path follower on the rider's direct parent, looked up at each use.
  [[nodiscard]] platform::PathFollower* follower() const;
  [[nodiscard]] float base_speed() const;
};

}  // namespace glide::level
