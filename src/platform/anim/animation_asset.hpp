#pragma once
// Animation controller assets: layers of states with key-framed bone clips, and the transitions
// between states. Parsed and checked from assets/animation/<name>.json; see docs in
// animation_controller.hpp for the file format.

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.hpp"

namespace glide::platform {

/// How a layer combines with the layers below it.
enum class AnimBlend {
  Override,  ///< replaces the pose below, by the layer's weight
  Additive   ///< adds its rotations (in the bone's own frame) and offsets on top, by the weight
};

/// How values run between keys.
enum class AnimCurve {
  Linear,  ///< straight between keys
  Smooth   ///< Catmull-Rom through the keys; non-looping clips ease in and out at their ends
};

/// Which part of a bone's local pose a track drives.
enum class AnimChannel { Rotation, Position };

/// One key: a time in seconds from the start of the clip and a value (Euler degrees or a position).
struct AnimKey {
  float time = 0.0F;
  glm::vec3 value{0.0F};
};

/// The keys of one channel of one bone, in rising time order (at least one).
struct AnimTrack {
  std::string bone;
  AnimChannel channel = AnimChannel::Rotation;
  std::vector<AnimKey> keys;
};

/// A state: a clip of tracks with its length; a state without tracks leaves its layer's bones alone.
struct AnimState {
  std::string name;
  float length = 1.0F;  ///< seconds; normalized time 1 is this far in
  bool loop = false;
  float speed = 1.0F;  ///< clip seconds per second of scaled time
  AnimCurve curve = AnimCurve::Linear;
  std::vector<AnimTrack> tracks;

  /// Clip time in seconds for a state time: wrapped for a loop, held at the ends otherwise.
  [[nodiscard]] float clip_time(double state_seconds) const;
  /// A track's value at a clip time (from clip_time).
  [[nodiscard]] glm::vec3 sample(const AnimTrack& track, float clip_seconds) const;
};

/// A move from one state (or any) to another in the same layer, taken when all its conditions hold.
struct AnimTransition {
  int from = -1;          ///< state index, -1 for any state
  int to = 0;             ///< state index
  std::string trigger;    ///< trigger that must be set ("" none)
  std::string bool_name;  ///< bool that must equal bool_value ("" none)
  bool bool_value = true;
  float exit_time = -1.0F;  ///< normalized time the source must have reached (negative: none)
  float blend = 0.25F;      ///< cross-fade seconds
  float offset = 0.0F;      ///< normalized time the target starts at
  bool can_self = false;    ///< an any-state transition may restart the state it leads to
};

/// A layer: its states, the one it starts in, its transitions, weight and blend mode.
struct AnimLayer {
  std::string name;
  float weight = 1.0F;
  AnimBlend blend = AnimBlend::Override;
  int default_state = 0;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;

  /// Index of a state by name, -1 when the layer has none of that name.
  [[nodiscard]] int state_index(std::string_view state) const;
};

/// A whole controller asset as read from its file.
struct AnimationAsset {
  std::string file;  ///< where it came from, for messages
  std::vector<AnimLayer> layers;
  std::vector<std::string> triggers;  ///< every trigger a transition tests
  std::vector<std::string> bools;     ///< every bool a transition tests
};

/// Reads an asset from parsed JSON. Bad data is refused naming the file, then the entry (layer,
/// state, track, key or transition) and what is wrong.
Result<AnimationAsset> parse_animation_asset(const nlohmann::json& doc, const std::string& file);

}  // namespace glide::platform
