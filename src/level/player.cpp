/*
 * Turns pointer drags into the stretch pose, flags raised by both skates into jumps, ground
 * contacts into landings, and the finish into a turn, a dance and the completion screen. A jump
 * spans two callbacks: update shows the take-off while the flags are up, and fixed_update launches
 * the body and lowers them. The handles these steps use are looked up once in start.
 */
#include "level/player.hpp"

#include <algorithm>

#include "level/camera_follow.hpp"
#include "level/game_manager.hpp"
#include "level/rider_constants.hpp"
#include "level/skate.hpp"
#include "level/ui_manager.hpp"
#include "platform/anim/animation_controller.hpp"
#include "platform/core/math.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/text.hpp"
#include "services/game_strings.hpp"

namespace glide::level {

using platform::Contact;
using platform::InputState;

namespace {
constexpr float kStretchPerViewport = 5.0F;
constexpr float kPressDepth = 10.0F;
constexpr float kFinishTurnRate = 0.8F;
constexpr float kFinishViewOffset = 120.0F;
}  // namespace

void Player::describe(platform::TypeBuilder<Player>& t) {
  t.field("cam", &Player::camera_pivot);
  t.field("grounded", &Player::grounded);
  t.field("jump", &Player::jumping);
  // Nothing reads these three; a scene may still only give them ordinary values.
  t.field("speedtimer", &Player::speed_timer, {-1e6, 1e6});
  t.field("Mychar", &Player::character, {-1e6, 1e6});
  t.field("mouseclickno", &Player::mouse_click_count, {-1000000, 1000000});
  t.field("rotxtex", &Player::rotation_text);
  t.method("lastpoint", &Player::reach_last_point);
  t.method("TouchControls", &Player::touch_controls);
  t.method("Applymotionrot", &Player::apply_motion_rotation);
}

void Player::start() {
  body = game_object().get_component<platform::RigidBody>();
  game_manager_ = world().find_object_of_type<GameManager>();
  // Cleared first so that a second start does not list the skates twice.
  skates.clear();
  for (Skate* s : world().find_objects_of_type<Skate>()) {
    skates.emplace_back(s);
  }
  camera_follow_ = world().find_object_of_type<CameraFollow>();
  const float heading = game_manager_ ? game_manager_->finish_heading : 0.0F;
  // The camera's final yaw lies 120 degrees behind the finish heading: a heading of 90 gives -30.
  finish_camera_rotation_ = platform::quat_from_euler({0.0F, heading - kFinishViewOffset, 0.0F});
  animator_ = game_object().get_component<platform::AnimationController>();
  ui_manager_ = world().find_object_of_type<UiManager>();
}

glm::vec3 Player::pointer_viewport() const {
  const InputState* input = InputState::of(world());
  const glm::vec2 p = input != nullptr ? input->pointer_position() : glm::vec2(0.0F);
  if (platform::Camera* camera = platform::Camera::main(world())) {
    return camera->screen_to_viewport({p.x, p.y, kPressDepth});
  }
  // With no main camera, press and drag points coincide, so the stretch comes out as 0.
  return {0.0F, 0.0F, kPressDepth};
}

void Player::play_pose(float normalized_time) {
  if (platform::AnimationController* a = animator_.get()) {
    a->play(strings::kAnimStretch, 0, normalized_time);
  }
}

std::pair<Skate*, Skate*> Player::skate_pair() const {
  // Both skates or neither: callers test only the first pointer and then use both. Skates beyond
  // the first two are ignored.
  if (skates.size() < 2) {
    return {nullptr, nullptr};
  }
  Skate* a = skates[0].get();
  Skate* b = skates[1].get();
  return a != nullptr && b != nullptr ? std::pair{a, b} : std::pair<Skate*, Skate*>{nullptr, nullptr};
}

void Player::update() {
  if (const InputState* input = InputState::of(world())) {
    // The press is handled before the hold, so a frame that reports both starts from a stretch of
    // 0 and not from the previous press point.
    if (input->pointer_pressed()) {
      press_point_ = pointer_viewport();
    }
    if (input->pointer_held()) {
      drag_point_ = pointer_viewport();
      // Viewport x runs from 0 to 1 across the view, so a drag from 0.4 to 0.6 gives 1.0 and a
      // leftward drag a negative value. Nothing resets it on release; the pose stays where the
      // finger left it.
      stretch_ = (drag_point_.x - press_point_.x) * kStretchPerViewport;
    }
    if (input->pointer_released()) {
      mouse_click_count = 0;
    }
  }
  play_pose(stretch_);

  if (finished_) {
    if (platform::Transform* pivot = camera_pivot.get()) {
      // Each frame covers a share of the angle still left, 0.016 of it at 0.02 s, so the turn
      // slows as it nears its target.
      pivot->set_world_rotation(platform::slerp_clamped(pivot->world_rotation(), finish_camera_rotation_,
                                                        kFinishTurnRate * world().time().delta_time()));
    }
  }

  // Take-off: what both skates raised shows in the pose until the next physics step launches.
  auto [s0, s1] = skate_pair();
  platform::AnimationController* a = animator_.get();
  if (s0 == nullptr || a == nullptr) {
    return;
  }
  for (const JumpKind& kind : kJumpKinds) {
    // The flags must stay up here, since fixed_update launches from them. Until it runs, each
    // further frame sets the trigger again.
    if (s0->*kind.flag && s1->*kind.flag) {
      a->set_layer_weight(kTuckLayer, kTakeOffTuck);
      a->set_trigger(strings::kAnimJump);
      if (kind.take_off_line != nullptr) {
        world().log().info(kind.take_off_line);
      }
    }
  }
}

void Player::fixed_update() {
  auto [s0, s1] = skate_pair();
  if (s0 == nullptr) {
    return;
  }
  platform::RigidBody* rider_body = body.get();
  for (const JumpKind& kind : kJumpKinds) {
    // A flag on one skate alone waits for the other. If several kinds are up together, the
    // velocity of the last one in kJumpKinds is the one set last.
    if (s0->*kind.flag && s1->*kind.flag) {
      if (kind.launch_line != nullptr) {
        world().log().info(kind.launch_line);
      }
      if (rider_body != nullptr) {
        rider_body->set_velocity(kind.launch);
      }
      // Lowered even without a body, so a jump is handled once and does not fire again on the next
      // step.
      s0->*kind.flag = false;
      s1->*kind.flag = false;
    }
  }
}

void Player::on_collision_begin(const Contact& other) {
  if (other.tag != strings::kTagBase) {
    return;
  }
  auto [s0, s1] = skate_pair();
  // A plain ground contact: no jump under way and both skates inside the ground's triggers.
  if (!jumping && (s0 == nullptr || (s0->on_ground && s1->on_ground))) {
    grounded = true;
    return;
  }
  // Reached after a jump, or when either skate is off the ground.
  if (platform::AnimationController* a = animator_.get()) {
    a->set_trigger(strings::kAnimLanding);
  }
  world().log().info(strings::kLogLanding);
  jumping = false;
  if (s0 != nullptr) {
    // Puts both skates back on the ground, so that the next base contact counts as plain unless
    // one has left it again.
    s0->on_ground = true;
    s1->on_ground = true;
  }
  grounded = true;
}

void Player::on_collision_end(const Contact& other) {
  if (other.tag == strings::kTagBase) {
    grounded = false;
  }
}

void Player::touch_controls() {
  const InputState* input = InputState::of(world());
  if (input == nullptr || input->touch_count() == 0) {
    return;
  }
  const platform::Touch& touch = input->touches()[0];
  if (touch.phase != platform::TouchPhase::Moved) {
    return;
  }
  // At least 1, so that an unset screen size cannot divide by zero.
  const float width = static_cast<float>(std::max(input->screen_size().x, 1));
  const float x = std::clamp(touch.position.x / width, 0.0F, 1.0F);
  // Maps the screen's width to -0.3 to 1.3, and the factor below stretches that to -0.45 to 1.95.
  // A touch at mid-screen gives 0.5 and plays the pose at 0.75.
  const float s = -0.3F + 1.6F * x;
  play_pose(s * 1.5F);
}

void Player::reach_last_point() {
  const float heading = game_manager_ ? game_manager_->finish_heading : 0.0F;
  transform().set_world_rotation(platform::quat_from_euler({0.0F, heading, 0.0F}));
  if (GameManager* gm = game_manager_.get()) {
    if (gm->finish_effect_1) {
      gm->finish_effect_1->set_active(true);
    }
    if (gm->finish_effect_2) {
      gm->finish_effect_2->set_active(true);
    }
  }
  // Hangs the camera rig on the pivot, so that the turn update makes once finished_ is set carries
  // the rig along.
  if (CameraFollow* follow = camera_follow_.get(); follow != nullptr && camera_pivot) {
    follow->transform().set_parent(camera_pivot.get(), true);
  }
  finished_ = true;
  if (platform::AnimationController* a = animator_.get()) {
    a->set_trigger(strings::kAnimDance);
  }
  if (UiManager* ui = ui_manager_.get()) {
    ui->level_complete();
  }
}

}  // namespace glide::level
