#pragma once
// The rider on its carrier with two free-standing skates, for the tests of the skates' contacts,
// the jumps and the landings. The skates are plain trigger objects that a test moves into the
// pads and out again, so every contact comes from the physics step at a known frame; where the
// exact moment matters more than the way there, a test delivers the contact itself.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "level/player.hpp"
#include "level/rider_constants.hpp"
#include "level/skate.hpp"
#include "level_fixture.hpp"
#include "platform/anim/animation_controller.hpp"
#include "platform/core/contact.hpp"
#include "platform/core/log.hpp"
#include "platform/path/path_follower.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace glide::testing {

/// Replaces the one occurrence of `from` in `text`; a fixture that no longer matches fails loudly.
inline void replace_once(std::string& text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << "fixture text changed: " << from;
  text.replace(at, from.size(), to);
}

/// What a rider scene holds besides the screens scene.
struct RiderSceneOptions {
  /// JSON objects added to the scene, each followed by a comma.
  std::string extra;
  /// Skates named "Skate A", "Skate B", ... in scene order.
  int skates = 2;
  /// Bodies that RAGDOL lists, as JSON names.
  std::string ragdoll = R"("Bone A", "Bone B")";
};

/// The screens scene with the real rider prefab (its animation controller needs the bones), a
/// dynamic body resting on a "BASE" floor, a ragdoll of two stray bodies, `playerspeed` 6 against
/// the carrier's starting speed 5 (so the two cannot be mixed up), and the skates parked at
/// x = -20, away from everything.
inline std::string rider_scene(const RiderSceneOptions& o) {
  std::string scene = screens_scene(1, 2, 1000.0F);
  std::string skates;
  for (int i = 0; i < o.skates; ++i) {
    const std::string name = std::string("Skate ") + static_cast<char>('A' + i);
    skates += R"({"name": ")" + name + R"(", "position": [-20, 5, )" + std::to_string(3 * i) +
              R"(], "scale": [0.2, 0.2, 0.4],
                  "components": [{"type": "MeshCollider", "trigger": true}, {"type": "skates"}]},)";
  }
  replace_once(scene, R"({"objects": [)",
               R"({"settings": {"physics": {"gravity": [0, -25, 0]}}, "objects": [)" + o.extra + skates + R"(
    {"prefab": "ground", "name": "Floor", "position": [0, -0.5, 100], "scale": [6, 1, 240]},
    {"name": "Bone A", "position": [-40, 5, 0], "components": [{"type": "Rigidbody", "mass": 2},
                                                              {"type": "SphereCollider", "radius": 0.1}]},
    {"name": "Bone B", "position": [-40, 5, 2], "components": [{"type": "Rigidbody", "mass": 2},
                                                              {"type": "SphereCollider", "radius": 0.1}]},)");
  replace_once(scene, R"({"name": "Rider", "components": [{"type": "PLAYER", "cam": "Pivot"}]})",
               R"({"prefab": "rider", "name": "Rider", "components": [
                    {"type": "Rigidbody", "mass": 60, "freeze_rotation": [1, 1, 1]},
                    {"type": "CapsuleCollider", "radius": 0.3, "height": 1.7, "center": [0, 0.85, 0]},
                    {"type": "PLAYER", "cam": "Pivot"},
                    {"type": "RAGDOL", "RBS": [)" +
                   o.ragdoll + "]}]}");
  replace_once(scene, R"("type": "GAMEMANAGER",)", R"("type": "GAMEMANAGER", "playerspeed": 6,)");
  return scene;
}

/// A started rider scene, running at one physics step per frame (frames of 0.02 s) unless a test
/// asks for other frames.
class RiderGame {
 public:
  /// Frame time that holds exactly one physics step.
  static constexpr double kStep = 0.02;

  explicit RiderGame(const RiderSceneOptions& options = {})
      : assets_(std::map<std::string, std::string>{{"03-ride.json", rider_scene(options)}}),
        game_(assets_.root(), assets_.data()) {
    game_.start(3);
    // The first frame starts everything and pauses behind the title; un-pause by hand so the
    // tests do not wait for the title button.
    game_.run(1, kStep);
    game_.world().set_time_scale(1.0F);
    game_.run(3, kStep);
  }

  Game& game() { return game_; }
  platform::World& world() { return game_.world(); }
  /// Runs frames of one physics step each.
  void step(int frames = 1) { game_.run(frames, kStep); }

  level::Player& rider() { return game_.component<level::Player>("Rider"); }
  level::Skate& skate(const std::string& name) { return game_.component<level::Skate>(name); }
  platform::AnimationController& anim() { return game_.component<platform::AnimationController>("Rider"); }
  platform::RigidBody& body(const std::string& name = "Rider") { return game_.component<platform::RigidBody>(name); }
  platform::PathFollower& follower() { return game_.component<platform::PathFollower>("Carrier"); }
  int log_count(const std::string& text) { return game_.log_count(text); }
  /// Every warning logged so far, one a line: a misspelt state, trigger or layer shows here.
  std::string warnings() {
    std::string out;
    for (const platform::LogLine& line : world().log().lines()) {
      if (line.level == platform::LogLevel::Warning) {
        out += line.text + "\n";
      }
    }
    return out;
  }

  /// Moves an object (a skate) to a world position; the next physics step sees it there.
  void place(const std::string& name, glm::vec3 at) { game_.object(name).transform().set_world_position(at); }
  /// Moves a skate back to its parking place, clear of everything.
  void park(const std::string& name) {
    const float z = 3.0F * static_cast<float>(name.back() - 'A');
    place(name, {-20.0F, 5.0F, z});
  }
  /// A point inside the trigger of a pad prefab (spring, speed, ramp, obstacle, "OBS" marker).
  glm::vec3 inside(const std::string& pad) {
    return game_.object(pad).transform().world_position() + glm::vec3(0.0F, 0.15F, 0.0F);
  }

  /// Delivers one contact to `receiver` about the first collider of `other`, as a physics step
  /// would, but at the moment the test chooses.
  void deliver(platform::ContactKind kind, const std::string& receiver, const std::string& other) {
    platform::GameObject& o = game_.object(other);
    platform::Component* collider = o.get_component<platform::Collider>();
    world().deliver({kind, &game_.object(receiver), platform::Contact{collider, &o, o.tag()}});
  }

  /// Where the air layer is or is heading: "JUMP" or "LANDING" once a trigger took it there.
  std::string air_target() {
    const std::string_view next = anim().next_state_name(level::kAirLayer);
    return std::string(next.empty() ? anim().state_name(level::kAirLayer) : next);
  }
  /// Puts the air layer back to rest, so that the next trigger shows again (a state does not
  /// restart itself, so a second "JUMP" would otherwise be invisible).
  void rest_air() {
    anim().play("Idle", level::kAirLayer, 0.0F);
    anim().evaluate(0.0F);
  }

 private:
  FixtureAssets assets_;
  Game game_;
};

}  // namespace glide::testing
