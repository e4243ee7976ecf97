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

class UIMANAGER;
class GAMEMANAGER;
class camfollow;
class skates;

/// The character on the two skates. It does not steer: the path follower on its parent moves it.
class PLAYER final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "PLAYER";
  /// Name of the pose state whose normalized time is the stretch.
  static constexpr const char* kStretchState = "STRECH";
  /// The launch of a spring pad and of a jump ramp, in world axes.
  static constexpr glm::vec3 kSpringLaunch{0.0F, 14.0F, 11.0F};
  static constexpr glm::vec3 kRampLaunch{0.0F, 8.0F, 10.0F};
  static void describe(platform::TypeBuilder<PLAYER>& t);

  void start() override;
  void update() override;
  void fixed_update() override;
  void on_collision_begin(const platform::Contact& other) override;
  void on_collision_end(const platform::Contact& other) override;

  /// End of the path: turn to the finish heading, celebrate, hand the camera over, dance, complete.
  void lastpoint();
  /// Touch variant of the pose: the first finger's absolute position picks it.
  void TouchControls();
  /// Bound in the scenes; does nothing.
  void Applymotionrot() {}

  /// The stretch the pose is played at (normalized time of the stretch state).
  [[nodiscard]] float stretch_value() const { return stretch; }
  [[nodiscard]] bool has_finished() const { return finished; }

 private:
  glm::vec3 pressPoint{0.0F};
  glm::vec3 dragPoint{0.0F};
  float stretch = 0.0F;
  platform::Handle<platform::AnimationController> anim;
  platform::Handle<UIMANAGER> uiManager;

 public:
  /// Kept for the jump handlers: the rider's own body.
  platform::Handle<platform::RigidBody> rb;
  /// The camera pivot: turns to the finish view, and takes the camera rig at the finish.
  platform::Handle<platform::Transform> cam;

 private:
  glm::quat finishCamRotation{1.0F, 0.0F, 0.0F, 0.0F};

 public:
  /// Every skate of the scene, in search order; entries 0 and 1 are read.
  std::vector<platform::Handle<skates>> skatePair;
  bool grounded = true;
  bool jump = false;

 private:
  platform::Handle<camfollow> camFollow;
  platform::Handle<GAMEMANAGER> gameManager;
  bool finished = false;

 public:
  float speedtimer = 0.0F;
  float Mychar = 0.0F;
  int mouseclickno = 0;
  platform::Handle<platform::Text> rotxtex;

 private:
  /// Skates 0 and 1, or null when the scene has fewer than two.
  [[nodiscard]] std::pair<skates*, skates*> pair() const;
  [[nodiscard]] glm::vec3 pointer_viewport() const;
  void play_pose(float normalized_time);
};

}  // namespace glide::level
