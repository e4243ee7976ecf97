#include "level/player.hpp"

#include <algorithm>

#include "level/cam_follow.hpp"
#include "level/game_manager.hpp"
#include "level/skates.hpp"
#include "level/ui_manager.hpp"
#include "platform/anim/animation_controller.hpp"
#include "platform/core/math.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/text.hpp"

namespace glide::level {

using platform::Contact;
using platform::InputState;

namespace {
constexpr float kStretchPerViewport = 5.0F;
constexpr float kPressDepth = 10.0F;
constexpr float kFinishTurnRate = 0.8F;
constexpr float kFinishViewOffset = 120.0F;
constexpr int kTuckLayer = 2;
constexpr float kTakeOffTuck = 0.8F;
}  // namespace

void PLAYER::describe(platform::TypeBuilder<PLAYER>& t) {
  t.field("cam", &PLAYER::cam);
  t.field("grounded", &PLAYER::grounded);
  t.field("jump", &PLAYER::jump);
  // Nothing reads these three; a scene may still only give them ordinary values.
  t.field("speedtimer", &PLAYER::speedtimer, {-1e6, 1e6});
  t.field("Mychar", &PLAYER::Mychar, {-1e6, 1e6});
  t.field("mouseclickno", &PLAYER::mouseclickno, {-1000000, 1000000});
  t.field("rotxtex", &PLAYER::rotxtex);
  t.method("lastpoint", &PLAYER::lastpoint);
  t.method("TouchControls", &PLAYER::TouchControls);
  t.method("Applymotionrot", &PLAYER::Applymotionrot);
}

void PLAYER::start() {
  rb = game_object().get_component<platform::RigidBody>();
  gameManager = world().find_object_of_type<GAMEMANAGER>();
  skatePair.clear();
  for (skates* s : world().find_objects_of_type<skates>()) {
    skatePair.emplace_back(s);
  }
  camFollow = world().find_object_of_type<camfollow>();
  const float myrot = gameManager ? gameManager->myrot : 0.0F;
  finishCamRotation = platform::quat_from_euler({0.0F, myrot - kFinishViewOffset, 0.0F});
  anim = game_object().get_component<platform::AnimationController>();
  uiManager = world().find_object_of_type<UIMANAGER>();
}

glm::vec3 PLAYER::pointer_viewport() const {
  const InputState* input = InputState::of(world());
  const glm::vec2 p = input != nullptr ? input->pointer_position() : glm::vec2(0.0F);
  if (platform::Camera* camera = platform::Camera::main(world())) {
    return camera->screen_to_viewport({p.x, p.y, kPressDepth});
  }
  return {0.0F, 0.0F, kPressDepth};
}

void PLAYER::play_pose(float normalized_time) {
  if (platform::AnimationController* a = anim.get()) {
    a->play(kStretchState, 0, normalized_time);
  }
}

std::pair<skates*, skates*> PLAYER::pair() const {
  if (skatePair.size() < 2) {
    return {nullptr, nullptr};
  }
  skates* a = skatePair[0].get();
  skates* b = skatePair[1].get();
  return a != nullptr && b != nullptr ? std::pair{a, b} : std::pair<skates*, skates*>{nullptr, nullptr};
}

void PLAYER::update() {
  if (const InputState* input = InputState::of(world())) {
    if (input->pointer_pressed()) {
      pressPoint = pointer_viewport();
    }
    if (input->pointer_held()) {
      dragPoint = pointer_viewport();
      stretch = (dragPoint.x - pressPoint.x) * kStretchPerViewport;
    }
    if (input->pointer_released()) {
      mouseclickno = 0;
    }
  }
  play_pose(stretch);

  if (finished) {
    if (platform::Transform* pivot = cam.get()) {
      pivot->set_world_rotation(platform::slerp_clamped(pivot->world_rotation(), finishCamRotation,
                                                        kFinishTurnRate * world().time().delta_time()));
    }
  }

  // Take-off: what both skates raised shows in the pose until the next physics step launches.
  auto [s0, s1] = pair();
  platform::AnimationController* a = anim.get();
  if (s0 == nullptr || a == nullptr) {
    return;
  }
  if (s0->springjump && s1->springjump) {
    a->set_layer_weight(kTuckLayer, kTakeOffTuck);
    a->set_trigger("JUMP");
  }
  if (s0->skatejump && s1->skatejump) {
    a->set_layer_weight(kTuckLayer, kTakeOffTuck);
    a->set_trigger("JUMP");
    world().log().info("JUMP");
  }
}

void PLAYER::fixed_update() {
  auto [s0, s1] = pair();
  if (s0 == nullptr) {
    return;
  }
  platform::RigidBody* body = rb.get();
  if (s0->springjump && s1->springjump) {
    world().log().info("11");
    if (body != nullptr) {
      body->set_velocity(kSpringLaunch);
    }
    s0->springjump = false;
    s1->springjump = false;
  }
  if (s0->skatejump && s1->skatejump) {
    if (body != nullptr) {
      body->set_velocity(kRampLaunch);
    }
    s0->skatejump = false;
    s1->skatejump = false;
  }
}

void PLAYER::on_collision_begin(const Contact& other) {
  if (other.tag != "BASE") {
    return;
  }
  auto [s0, s1] = pair();
  // A plain ground contact: no jump under way and both skates inside the ground's triggers.
  if (!jump && (s0 == nullptr || (s0->land && s1->land))) {
    grounded = true;
    return;
  }
  if (platform::AnimationController* a = anim.get()) {
    a->set_trigger("LANDING");
  }
  world().log().info("111");
  jump = false;
  if (s0 != nullptr) {
    s0->land = true;
    s1->land = true;
  }
  grounded = true;
}

void PLAYER::on_collision_end(const Contact& other) {
  if (other.tag == "BASE") {
    grounded = false;
  }
}

void PLAYER::TouchControls() {
  const InputState* input = InputState::of(world());
  if (input == nullptr || input->touch_count() == 0) {
    return;
  }
  const platform::Touch& touch = input->touches()[0];
  if (touch.phase != platform::TouchPhase::Moved) {
    return;
  }
  const float width = static_cast<float>(std::max(input->screen_size().x, 1));
  const float x = std::clamp(touch.position.x / width, 0.0F, 1.0F);
  const float s = -0.3F + 1.6F * x;
  play_pose(s * 1.5F);
}

void PLAYER::lastpoint() {
  const float myrot = gameManager ? gameManager->myrot : 0.0F;
  transform().set_world_rotation(platform::quat_from_euler({0.0F, myrot, 0.0F}));
  if (GAMEMANAGER* gm = gameManager.get()) {
    if (gm->PE1) {
      gm->PE1->set_active(true);
    }
    if (gm->PE2) {
      gm->PE2->set_active(true);
    }
  }
  if (camfollow* follow = camFollow.get(); follow != nullptr && cam) {
    follow->transform().set_parent(cam.get(), true);
  }
  finished = true;
  if (platform::AnimationController* a = anim.get()) {
    a->set_trigger("DANCE");
  }
  if (UIMANAGER* ui = uiManager.get()) {
    ui->LC();
  }
}

}  // namespace glide::level
