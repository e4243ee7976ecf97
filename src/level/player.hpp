#pragma once
// The rider: the stretch pose that follows the player's drag, the finish sequence, and the
// rider's side of jumps and landings.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/reflection.hpp"

namespace glide::platform {
class AnimationController;
class RigidBody;
class Text;
}  // namespace glide::platform

namespace glide::level {

class UiManager;
class GameManager;
class CameraFollow;
class Skate;

/// The character on the two skates. It does not steer: the path follower on its parent moves it.
class Player final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "PLAYER";
  static void describe(platform::TypeBuilder<Player>& t);

  void start() override;
  void update() override;
  void fixed_update() override;
  void on_collision_begin(const platform::Contact& other) override;
  void on_collision_end(const platform::Contact& other) override;

  /// End of the path: turn to the finish heading, celebrate, hand the camera over, dance, complete.
  void reach_last_point();
  /// Touch variant of the pose: the first finger's absolute position picks it.
  void touch_controls();
  /// Bound in the scenes; does nothing.
  void apply_motion_rotation() {}

  /// The stretch the pose is played at (normalized time of the stretch state).
  [[nodiscard]] float stretch_value() const { return stretch_; }
  [[nodiscard]] bool has_finished() const { return finished_; }

 private:
  glm::vec3 press_point_{0.0F};
  glm::vec3 drag_point_{0.0F};
  float stretch_ = 0.0F;
  platform::Handle<platform::AnimationController> animator_;
  platform::Handle<UiManager> ui_manager_;

 public:
  /// Kept for the jump handlers: the rider's own body.
  platform::Handle<platform::RigidBody> body;
  /// The camera pivot: turns to the finish view, and takes the camera rig at the finish.
  platform::Handle<platform::Transform> camera_pivot;

 private:
  glm::quat finish_camera_rotation_{1.0F, 0.0F, 0.0F, 0.0F};

 public:
  /// Every skate of the scene, in search order; entries 0 and 1 are read.
  std::vector<platform::Handle<Skate>> skates;
  bool grounded = true;
  bool jumping = false;

 private:
  platform::Handle<CameraFollow> camera_follow_;
  platform::Handle<GameManager> game_manager_;
  bool finished_ = false;

 public:
  float speed_timer = 0.0F;
  float character = 0.0F;
  int mouse_click_count = 0;
  platform::Handle<platform::Text> rotation_text;

 private:
  /// Skates 0 and 1, or null when the scene has fewer than two.
  [[nodiscard]] std::pair<Skate*, Skate*> skate_pair() const;
  [[nodiscard]] glm::vec3 pointer_viewport() const;
  void play_pose(float normalized_time);
};

}  // namespace glide::level
