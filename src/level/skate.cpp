/*
 * Turns the trigger contacts of one skate into changes of the ride, chosen by the tag of the other
 * side. A contact can crash the rider, start a timed boost, or raise the ground and jump flags
 * that are public for other code to read. start has to find the rider first, since the animator,
 * the ragdoll and the path follower are all reached through it. Speed changes go to the follower
 * on the rider's parent, which both skates share, while each skate keeps its own boost timer and
 * crash count.
 */
#include "level/skate.hpp"

#include <algorithm>

#include "level/game_manager.hpp"
#include "level/player.hpp"
#include "level/ragdoll.hpp"
#include "level/rider_constants.hpp"
#include "level/ui_manager.hpp"
#include "platform/anim/animation_controller.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/time.hpp"
#include "platform/path/path_follower.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/renderer.hpp"
#include "services/game_strings.hpp"

namespace glide::level {

using platform::Contact;
using platform::GameObject;

namespace {
const glm::vec4 kBoostBlue{0.0F, 0.0F, 1.0F, 1.0F};
constexpr float kPadRise = 0.4F;
constexpr float kPadRiseRate = 5.0F;

/// The tag of the other side, read afresh: an earlier reaction may have changed it.
std::string tag_of(const Contact& other) {
  const GameObject* o = other.object.get();
  return o != nullptr ? o->tag() : other.tag;
}
}  // namespace

void Skate::describe(platform::TypeBuilder<Skate>& t) {
  t.field("faster", &Skate::boosted);
  t.field("timer", &Skate::boost_left, {-3600, 3600});  // seconds; 0 or less once a boost ended
  t.field("skatejump", &Skate::ramp_jump);
  t.field("land", &Skate::on_ground);
  t.field("springjump", &Skate::spring_jump);
  // Bound under the same constant that the delayed invoke uses, so the call by name finds
  // stop_ride.
  t.method(strings::kCallStopRide, &Skate::stop_ride);
}

void Skate::start() {
  game_manager_ = world().find_object_of_type<GameManager>();
  ui_manager_ = world().find_object_of_type<UiManager>();
  player_ = world().find_object_of_type<Player>();
  if (Player* rider = player_.get()) {
    ragdoll_ = rider->game_object().get_component<Ragdoll>();
    rider_animator_ = rider->game_object().get_component<platform::AnimationController>();
  }
}

// Null without a rider, a parent or a follower on that parent; callers then leave the speed alone.
platform::PathFollower* Skate::follower() const {
  const Player* rider = player_.get();
  const platform::Transform* parent = rider != nullptr ? rider->transform().parent() : nullptr;
  return parent != nullptr ? parent->game_object().get_component<platform::PathFollower>() : nullptr;
}

// Falls back to 0 without a game manager, so the normal and the boosted speed are then both 0.
float Skate::base_speed() const {
  return game_manager_ ? game_manager_->player_speed : 0.0F;
}

void Skate::on_trigger_begin(const Contact& other) {
  GameObject* c = other.object.get();
  // The crash runs once per skate. The other skate has its own count and may run it too;
  // level_failed has its own guard against that.
  if (tag_of(other) == strings::kTagObstacles && done_count_ == 0) {
    if (auto* collider = game_object().get_component<platform::MeshCollider>()) {
      collider->set_enabled(false);
    }
    // The path keeps carrying the rider for 0.3 s after the hit; only then does stop_ride set the
    // speed to 0.
    invoke(strings::kCallStopRide, kKillDelay);
    // The animation must stop moving the body parts before the ragdoll gives them to the
    // simulation, or the two would compete for the same bodies.
    if (platform::AnimationController* anim = rider_animator_.get()) {
      anim->set_enabled(false);
    }
    if (Ragdoll* r = ragdoll_.get()) {
      r->activate();
    }
    if (UiManager* ui = ui_manager_.get()) {
      ui->level_failed();
    }
    done_count_ += 1;
  }
  if (tag_of(other) == strings::kTagSpeed) {
    // Another pad during a boost refills the timer to 3.5 s; the times do not add up.
    boost_left = kBoostTime;
    boosted = true;
    if (c != nullptr) {
      if (platform::Transform* first = c->transform().child(0)) {
        if (auto* renderer = first->game_object().get_component<platform::Renderer>()) {
          renderer->set_color(kBoostBlue);
        }
      }
    }
    if (platform::AnimationController* anim = rider_animator_.get()) {
      anim->set_layer_weight(kTuckLayer, 0.0F);
      anim->set_bool(strings::kAnimFaster, true);
    }
    if (platform::PathFollower* f = follower()) {
      // Sets twice the base speed outright, so a base of 10 gives 20 however many pads or skates
      // trigger it.
      f->set_follow_speed(base_speed() + base_speed());
    }
  }
  if (tag_of(other) == strings::kTagBase) {
    on_ground = true;
  }
  if (tag_of(other) == strings::kTagJumper) {
    if (Player* rider = player_.get()) {
      rider->jumping = true;
    }
    spring_jump = true;
    if (c != nullptr) {
      // The pad rises a little under each skate that lands on it.
      const glm::vec3 p = c->transform().world_position();
      // At 1/60 s per frame s is about 0.083, a rise of about 0.033. The clamp caps the rise at
      // 0.4 for frames of 0.2 s or longer.
      const float s = std::clamp(kPadRiseRate * world().time().delta_time(), 0.0F, 1.0F);
      c->transform().set_world_position(p + glm::vec3(0.0F, kPadRise * s, 0.0F));
    }
  }
}

void Skate::on_trigger_end(const Contact& other) {
  if (tag_of(other) == strings::kTagObs) {
    if (GameObject* c = other.object.get()) {
      if (auto* renderer = c->get_component<platform::MeshRenderer>()) {
        renderer->set_enabled(true);
      }
    }
  }
  if (tag_of(other) == strings::kTagRamp) {
    if (Player* rider = player_.get()) {
      rider->jumping = true;
    }
    // This skate's half of the jump: the rider takes off only when both skates have the flag
    // raised, and the launch lowers it again.
    ramp_jump = true;
  }
  if (tag_of(other) == strings::kTagBase) {
    on_ground = false;
  }
}

void Skate::update() {
  // boost_left starts at 3.5 but stands still until a pad sets boosted.
  if (!boosted) {
    return;
  }
  boost_left -= world().time().delta_time();
  if (platform::Time::run_out(boost_left)) {
    if (platform::AnimationController* anim = rider_animator_.get()) {
      anim->set_layer_weight(kTuckLayer, kCruiseTuck);
      anim->set_bool(strings::kAnimFaster, false);
    }
    if (platform::PathFollower* f = follower()) {
      f->set_follow_speed(base_speed());
    }
    boosted = false;
  }
}

void Skate::stop_ride() {
  if (platform::PathFollower* f = follower()) {
    f->set_follow_speed(0.0F);
  }
}

}  // namespace glide::level
