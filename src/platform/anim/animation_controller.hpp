#pragma once
// The "Animator" component: runs a controller asset's layered state machines and poses the bones
// of its object's skeleton.
//
// Asset file assets/animation/<name>.json (every object may also carry a "comment" text):
//
//   {"layers": [                                     // evaluated in order, later ones on top
//     {"name": "Base", "weight": 1,                  // weight in [0, 1], default 1
//      "blend": "override",                          // or "additive"; default "override"
//      "default": "STRECH",                          // state at start; default the first
//      "states": [
//        {"name": "STRECH", "length": 1,             // seconds (> 0); default 1
//         "loop": false, "speed": 1,                 // defaults false and 1
//         "curve": "linear",                         // or "smooth" (Catmull-Rom through keys)
//         "tracks": [                                // none: the state leaves the bones alone
//           {"bone": "Thigh L",                      // an object below the Animator's object
//            "rotation": [[0, 0, 0, 0], [1, 0, 0, 65]],   // [seconds, x, y, z] local Euler degrees
//            "position": [[0, -0.1, -0.04, 0]]}]}],      // [seconds, x, y, z] local position
//      "transitions": [
//        {"from": "*",                               // a state of this layer, or "*" for any
//         "to": "DANCE",
//         "trigger": "DANCE",                        // and/or "bool": "FASTER", "value": true,
//                                                    // and/or "exit_time": normalized time of
//                                                    // the source (may exceed 1)
//         "blend": 0.25,                             // cross-fade seconds; default 0.25
//         "offset": 0,                               // normalized start time of the target
//         "can_self": false}]}]}                     // "*" may restart its own target
//
// Override layers write the values of their tracks, mixed over the pose below by the layer's
// weight; additive layers turn each bone further by their rotations (in the bone's own frame)
// and shift it by their positions. A layer affects only the bones and channels that its current
// states have tracks for; a bone channel that any layer animates starts every frame from the
// pose the bone had when the controller was bound. Bones are found by name among the
// descendants of the Animator's object (first match, depth first).
//
// Timing: the controller evaluates once per frame, after routines and delayed calls. Triggers
// and bools set in a frame's handlers are seen by that frame's evaluation; a trigger lasts for
// one evaluation (taken or not, it is then cleared), so a trigger asked for again while its
// state already plays does not replay it later. `play` sets a state at once; its layer then
// neither advances nor takes transitions in that frame's evaluation, so a state played every
// frame shows exactly the normalized time asked for.
//
// Errors: an unreadable asset, a non-finite number, an unknown state in a transition or a bone
// that is not found make one line naming the file and the entry; it is logged as a warning
// once and kept in `error()`, and the controller then leaves the bones alone.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_asset.hpp"
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"

namespace glide::platform {

/// Poses a skeleton from a controller asset. Scene field "controller": the asset's name.
/// Switched off, it leaves the bones where they are (so a ragdoll can take them) and its clocks stop.
class AnimationController final : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";
  static void describe(TypeBuilder<AnimationController>& t);

  void awake() override;
  void start() override;

  /// Puts a layer into a state at a normalized time (0 start, 1 end; a loop wraps, a clip that
  /// does not loop holds its first pose below 0 and its last above 1). Layer -1: the first layer
  /// that has the state.
  void play(std::string_view state, int layer = -1, float normalized_time = 0.0F);
  /// Raises a trigger for this frame's evaluation.
  void set_trigger(std::string_view name);
  /// Lowers a trigger raised in this frame.
  void reset_trigger(std::string_view name);
  void set_bool(std::string_view name, bool value);
  [[nodiscard]] bool get_bool(std::string_view name) const;
  /// Sets a layer's weight, clamped to [0, 1].
  void set_layer_weight(int layer, float weight);
  /// A layer's weight; 0 for a layer that does not exist.
  [[nodiscard]] float layer_weight(int layer) const;
  [[nodiscard]] int layer_count() const { return static_cast<int>(layers_.size()); }
  /// Index of a layer by name, -1 when none.
  [[nodiscard]] int layer_index(std::string_view name) const;

  /// The state a layer is in (during a cross-fade, the one it is leaving); "" when unbound.
  [[nodiscard]] std::string_view state_name(int layer) const;
  /// The state a layer is fading into; "" when it is not fading.
  [[nodiscard]] std::string_view next_state_name(int layer) const;
  /// Seconds since the layer's current state began, divided by its length (not wrapped).
  [[nodiscard]] float normalized_time(int layer) const;

  /// The controller asset's name.
  [[nodiscard]] const std::string& controller() const { return controller_; }
  /// Switches to another asset; bones are bound again on next use.
  void set_controller(std::string name);
  /// Reads the asset and finds the bones (done on first use); a failure is kept in error().
  Result<void> bind();
  [[nodiscard]] bool bound() const { return asset_ != nullptr; }
  /// The error line of a failed bind, "" otherwise.
  [[nodiscard]] const std::string& error() const { return error_; }

  /// One evaluation: transitions, clocks advanced by `dt` seconds, bones posed. The animation
  /// system calls it for every active, enabled controller.
  void evaluate(float dt);

 private:
  struct Bone {
    Handle<Transform> transform;
    glm::quat rest_rotation{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 rest_position{0.0F};
    glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};  ///< pose being built this frame
    glm::vec3 position{0.0F};
    bool animates_rotation = false;
    bool animates_position = false;
  };
  struct BoundTrack {
    int bone = 0;
    const AnimTrack* track = nullptr;
    /// The last angles a rotation track gave and their rotation: a held pose samples the same
    /// angles frame after frame, and turning them into a rotation again would give the same bits.
    glm::vec3 last_euler{std::numeric_limits<float>::quiet_NaN()};
    glm::quat last_rotation{1.0F, 0.0F, 0.0F, 0.0F};
  };
  struct BoundTransition {
    const AnimTransition* transition = nullptr;
    int trigger = -1;
    int boolean = -1;
  };
  /// Run-time state of one layer.
  struct Layer {
    std::vector<std::vector<BoundTrack>> tracks;  ///< per state
    std::vector<BoundTransition> transitions;
    std::vector<int> rotation_bones;  ///< bones whose rotation some state of the layer drives
    std::vector<int> position_bones;
    float weight = 1.0F;
    int state = 0;
    double time = 0.0;  ///< seconds in `state`
    int next = -1;      ///< state faded into, -1 when none
    double next_time = 0.0;
    float fade_elapsed = 0.0F;
    float fade_length = 0.0F;
    bool played = false;  ///< `play` was called since the last evaluation
  };
  /// A bone's contribution from one layer, built up from the layer's one or two states.
  struct Mix {
    glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 position{0.0F};
    float rotation_weight = 0.0F;
    float position_weight = 0.0F;
  };

  bool ensure_bound();
  [[nodiscard]] const Layer* layer_at(int layer) const;
  void check_transitions(int layer_index);
  void start_transition(Layer& layer, const AnimLayer& def, const AnimTransition& t);
  void advance(int layer_index, float dt);
  void pose();
  void mix_state(const AnimState& state, std::vector<BoundTrack>& tracks, double seconds, float weight);
  /// Logs a warning once per distinct text.
  void warn_once(const std::string& text);
  [[nodiscard]] std::string who() const;

  std::string controller_;
  std::shared_ptr<const AnimationAsset> asset_;
  std::string error_;
  bool bind_failed_ = false;
  std::vector<Bone> bones_;
  std::vector<Layer> layers_;
  std::vector<Mix> mix_;
  std::vector<char> triggers_;  ///< per asset trigger: raised for the next evaluation
  std::vector<char> bools_;     ///< per asset bool
  std::set<std::string, std::less<>> warned_;
};

}  // namespace glide::platform
