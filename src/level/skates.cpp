/*
 * Handles what one skate's trigger touches, comparing tags with literal strings. Obstacles end the
 * ride, speed pads start a boost that update counts down, and jump pieces and ground set flags on
 * the skate and on the rider. The handles found in start are tested before each use, so a scene
 * that lacks one of the objects loses only the steps that need it. The boost state belongs to this
 * skate, but the animator and the path follower it drives belong to the rider.
 */
#include "level/skates.hpp"

#include <algorithm>

#include "level/game_manager.hpp"
#include "level/player.hpp"
#include "level/ragdol.hpp"
#include "level/ui_manager.hpp"
#include "platform/anim/animation_controller.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/time.hpp"
#include "platform/path/path_follower.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/renderer.hpp"

namespace glide::level {

using platform::Contact;
using platform::GameObject;

namespace {
// This layer number and the cruise weight below repeat values from rider_constants.hpp, which is
// not included here, so a change there does not reach this code.
constexpr int kTuckLayer = 2;
constexpr float kCruiseTuck = 0.3F;
const glm::vec4 kBoostBlue{0.0F, 0.0F, 1.0F, 1.0F};
constexpr float kPadRise = 0.4F;
constexpr float kPadRiseRate = 5.0F;

/// The tag of the other side, read afresh: an earlier reaction may have changed it.
std::string tag_of(const Contact& other) {
  const GameObject* o = other.object.get();
  return o != nullptr ? o->tag() : other.tag;
}
}  // namespace

void skates::describe(platform::TypeBuilder<skates>& t) {
  t.field("faster", &skates::faster);
  t.field("timer", &skates::timer, {-3600, 3600});  // seconds; 0 or less once a boost ended
  t.field("skatejump", &skates::skatejump);
  t.field("land", &skates::land);
  t.field("springjump", &skates::springjump);
  // This string must match the one passed to invoke in on_trigger_begin, because the delayed call
  // finds the method by name.
  t.method("playerkill", &skates::playerkill);
}

void skates::start() {
  gameManager = world().find_object_of_type<GAMEMANAGER>();
  uiManager = world().find_object_of_type<UIMANAGER>();
  player = world().find_object_of_type<PLAYER>();
  if (PLAYER* rider = player.get()) {
    ragdoll = rider->game_object().get_component<RAGDOL>();
    playerAnim = rider->game_object().get_component<platform::AnimationController>();
  }
}

// Looked up from the rider on each call, so the result follows a change of the rider's parent.
// Only the direct parent is searched, not higher ancestors.
platform::PathFollower* skates::follower() const {
  const PLAYER* rider = player.get();
  const platform::Transform* parent = rider != nullptr ? rider->transform().parent() : nullptr;
  return parent != nullptr ? parent->game_object().get_component<platform::PathFollower>() : nullptr;
}

float skates::playerspeed() const {
  return gameManager ? gameManager->playerspeed : 0.0F;
}

void skates::on_trigger_begin(const Contact& other) {
  GameObject* c = other.object.get();
  // doneCount lets the crash reaction run for the first obstacle only; later obstacles skip the
  // whole block.
  if (tag_of(other) == "OBSTACLES" && doneCount == 0) {
    if (auto* collider = game_object().get_component<platform::MeshCollider>()) {
      collider->set_enabled(false);
    }
    invoke("playerkill", kKillDelay);
    if (platform::AnimationController* anim = playerAnim.get()) {
      // Switched off ahead of the ragdoll, so the animator no longer poses the body parts that
      // activeragdol makes non-kinematic.
      anim->set_enabled(false);
    }
    if (RAGDOL* r = ragdoll.get()) {
      r->activeragdol();
    }
    if (UIMANAGER* ui = uiManager.get()) {
      ui->LF();
    }
    doneCount += 1;
  }
  if (tag_of(other) == "SPEED") {
    timer = kBoostTime;
    faster = true;
    if (c != nullptr) {
      // The blue goes on the pad's first child, not on the pad itself; a pad without children or
      // without a renderer there keeps its look.
      if (platform::Transform* first = c->transform().child(0)) {
        if (auto* renderer = first->game_object().get_component<platform::Renderer>()) {
          renderer->set_color(kBoostBlue);
        }
      }
    }
    if (platform::AnimationController* anim = playerAnim.get()) {
      // The tuck weight drops to 0 for the boost, and update restores 0.3 when the time is up.
      anim->set_layer_weight(kTuckLayer, 0.0F);
      anim->set_bool("FASTER", true);
    }
    if (platform::PathFollower* f = follower()) {
      // The sum is built from the base speed, not from the follower's current speed, so a second
      // pad cannot double it again.
      f->set_follow_speed(playerspeed() + playerspeed());
    }
  }
  if (tag_of(other) == "BASE") {
    land = true;
  }
  if (tag_of(other) == "JUMPER") {
    if (PLAYER* rider = player.get()) {
      rider->jump = true;
    }
    springjump = true;
    if (c != nullptr) {
      // The pad rises a little under each skate that lands on it.
      const glm::vec3 p = c->transform().world_position();
      // The step scales with the frame time: a frame of 0.1 s gives s = 0.5 and lifts the pad by
      // 0.2. Without the clamp a long frame would lift it by more than 0.4.
      const float s = std::clamp(kPadRiseRate * world().time().delta_time(), 0.0F, 1.0F);
      c->transform().set_world_position(p + glm::vec3(0.0F, kPadRise * s, 0.0F));
    }
  }
}

void skates::on_trigger_end(const Contact& other) {
  if (tag_of(other) == "OBS") {
    if (GameObject* c = other.object.get()) {
      if (auto* renderer = c->get_component<platform::MeshRenderer>()) {
        renderer->set_enabled(true);
      }
    }
  }
  // A ramp counts when the skate leaves it, whereas a JUMPER pad counts on first touch.
  if (tag_of(other) == "skatejump") {
    if (PLAYER* rider = player.get()) {
      rider->jump = true;
    }
    skatejump = true;
  }
  if (tag_of(other) == "BASE") {
    land = false;
  }
}

void skates::update() {
  if (!faster) {
    return;
  }
  // The time is taken off before the test, so the boost ends in the same update that uses it up.
  // At 1/60 s per update, 3.5 s lasts about 210 updates.
  timer -= world().time().delta_time();
  if (platform::Time::run_out(timer)) {
    if (platform::AnimationController* anim = playerAnim.get()) {
      anim->set_layer_weight(kTuckLayer, kCruiseTuck);
      anim->set_bool("FASTER", false);
    }
    if (platform::PathFollower* f = follower()) {
      f->set_follow_speed(playerspeed());
    }
    // Clearing the flag makes later updates return early, so the restore steps above run once per
    // boost.
    faster = false;
  }
}

void skates::playerkill() {
  if (platform::PathFollower* f = follower()) {
    f->set_follow_speed(0.0F);
  }
}

}  // namespace glide::level
