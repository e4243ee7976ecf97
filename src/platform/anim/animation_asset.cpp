/*
 * Turns the JSON of an animation controller into layers, states, tracks and transitions, stopping
 * at the first fault, and works out track values for playback. A layer's states are read before
 * its default and transitions, which turn state names into indices. A reader reports a fault by
 * throwing Bad; the levels above put their entry's name in front, and parse_animation_asset turns
 * the result into an Error. For playback, clip_time brings a running state time into the clip, and
 * sample then takes that clip time.
 */
#include "platform/anim/animation_asset.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/json_text.hpp"

namespace glide::platform {

namespace {

using nlohmann::json;

/// Keys before the first or after the last are allowed this far outside the clip (rounding).
constexpr float kTimeSlack = 1e-4F;

/// A failed read: the message says what is wrong with the entry being read.
struct Bad {
  std::string what;
};

bool finite(float v) {
  return std::isfinite(v);
}

std::string in_quotes(const std::string& s) {
  return "'" + s + "'";
}

/// A number as people write it: 2, 0.5, 1e+20.
std::string num(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

/// Refuses keys that the format does not know, so a misspelt key is not silently ignored.
void only_keys(const json& obj, std::initializer_list<const char*> allowed) {
  for (const auto& item : obj.items()) {
    const std::string& key = item.key();
    if (key == "comment") {
      continue;
    }
    if (std::none_of(allowed.begin(), allowed.end(), [&key](const char* a) { return key == a; })) {
      throw Bad{"unknown key " + in_quotes(key)};
    }
  }
}

float number(const json& obj, const char* key, float fallback) {
  if (!obj.contains(key)) {
    return fallback;
  }
  const json& v = obj[key];
  if (!v.is_number()) {
    throw Bad{in_quotes(key) + " must be a number"};
  }
  const auto f = v.get<float>();
  if (!finite(f)) {
    throw Bad{in_quotes(key) + " is not a finite number"};
  }
  return f;
}

bool boolean(const json& obj, const char* key, bool fallback) {
  if (!obj.contains(key)) {
    return fallback;
  }
  if (!obj[key].is_boolean()) {
    throw Bad{in_quotes(key) + " must be true or false"};
  }
  return obj[key].get<bool>();
}

// A key that is present must hold a non-empty text, even when it is optional. Callers that pass an
// empty fallback can therefore read an empty result as the key being absent.
std::string text(const json& obj, const char* key, const std::string& fallback, bool required = false) {
  if (!obj.contains(key)) {
    if (required) {
      throw Bad{"missing " + in_quotes(key)};
    }
    return fallback;
  }
  if (!obj[key].is_string() || obj[key].get<std::string>().empty()) {
    throw Bad{in_quotes(key) + " must be a non-empty text"};
  }
  return obj[key].get<std::string>();
}

// Needs state.length to be set already, as key times are checked against it. An empty list is
// refused, which sample relies on when it reads the first and last key.
std::vector<AnimKey> read_keys(const json& list, const AnimState& state, const std::string& entry) {
  if (!list.is_array() || list.empty()) {
    throw Bad{entry + ": expected a list of keys [time, x, y, z]"};
  }
  std::vector<AnimKey> keys;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& k = list[i];
    const std::string where = entry + " key " + std::to_string(i);
    if (!k.is_array() || k.size() != 4) {
      throw Bad{where + ": expected [time, x, y, z]"};
    }
    float v[4] = {};
    for (std::size_t c = 0; c < 4; ++c) {
      if (!k[c].is_number()) {
        throw Bad{where + ": expected [time, x, y, z]"};
      }
      v[c] = k[c].get<float>();
      if (!finite(v[c])) {
        throw Bad{where + ": not a finite number"};
      }
    }
    // With a length of 1, a time of 1.00005 passes and is stored as 1 by the clamp below, while
    // 1.001 is refused.
    if (v[0] < -kTimeSlack || v[0] > state.length + kTimeSlack) {
      throw Bad{where + ": time " + num(v[0]) + " lies outside the state's length " + num(state.length)};
    }
    // Equal times count as not rising: 0, 0.5, 0.5 fails at key 2. The searches in sample depend
    // on this order.
    if (!keys.empty() && v[0] <= keys.back().time) {
      throw Bad{where + ": times must rise from key to key"};
    }
    keys.push_back({std::clamp(v[0], 0.0F, state.length), {v[1], v[2], v[3]}});
  }
  return keys;
}

AnimState read_state(const json& s, std::size_t index, const std::string& layer_entry) {
  std::string entry = layer_entry + " state " + std::to_string(index);
  try {
    if (!s.is_object()) {
      throw Bad{"expected an object"};
    }
    AnimState state;
    state.name = text(s, "name", "", true);
    entry = layer_entry + " state " + in_quotes(state.name);
    only_keys(s, {"name", "length", "loop", "speed", "curve", "tracks"});
    state.length = number(s, "length", 1.0F);
    // Zero must not get through: clip_time takes a remainder by the length, and the controller
    // divides by it for normalized times.
    if (state.length <= 0.0F) {
      throw Bad{"'length' must be more than 0 seconds"};
    }
    state.loop = boolean(s, "loop", false);
    state.speed = number(s, "speed", 1.0F);
    const std::string curve = text(s, "curve", "linear");
    if (curve == "linear") {
      state.curve = AnimCurve::Linear;
    } else if (curve == "smooth") {
      state.curve = AnimCurve::Smooth;
    } else {
      throw Bad{"'curve' must be \"linear\" or \"smooth\""};
    }
    if (s.contains("tracks")) {
      const json& tracks = s["tracks"];
      if (!tracks.is_array()) {
        throw Bad{"'tracks' must be a list"};
      }
      for (std::size_t t = 0; t < tracks.size(); ++t) {
        const json& tr = tracks[t];
        if (!tr.is_object()) {
          throw Bad{"track " + std::to_string(t) + ": expected an object"};
        }
        std::string bone;
        try {
          bone = text(tr, "bone", "", true);
          only_keys(tr, {"bone", "rotation", "position"});
        } catch (const Bad& bad) {
          throw Bad{"track " + std::to_string(t) + ": " + bad.what};
        }
        const std::string track_entry = "track " + in_quotes(bone);
        if (!tr.contains("rotation") && !tr.contains("position")) {
          throw Bad{track_entry + ": needs 'rotation' or 'position' keys"};
        }
        for (const auto& entry_channel :
             {std::pair{"rotation", AnimChannel::Rotation}, std::pair{"position", AnimChannel::Position}}) {
          const char* key = entry_channel.first;
          const AnimChannel channel = entry_channel.second;
          if (!tr.contains(key)) {
            continue;
          }
          // The search covers the whole state, so rotation and position of a bone may come from
          // separate entries, but two rotation tracks for it may not: the controller would blend
          // them with each other.
          const bool twice = std::any_of(state.tracks.begin(), state.tracks.end(), [&](const AnimTrack& other) {
            return other.bone == bone && other.channel == channel;
          });
          if (twice) {
            throw Bad{track_entry + ": a second " + key + " track for the same bone"};
          }
          state.tracks.push_back({bone, channel, read_keys(tr[key], state, track_entry + " " + key)});
        }
      }
    }
    return state;
  } catch (const Bad& bad) {
    // A message that starts with a track is joined by a space, as in state 'Run' track 'Arm'
    // rotation key 1: times must rise from key to key. Others get a colon.
    throw Bad{entry + (bad.what.rfind("track ", 0) == 0 ? " " : ": ") + bad.what};
  }
}

// The layer must already hold all its states, since both names are looked up in it. The results
// are indices, so reordering the states afterwards would break them.
AnimTransition read_transition(const json& t, std::size_t index, const AnimLayer& layer,
                               const std::string& layer_entry) {
  const std::string entry = layer_entry + " transition " + std::to_string(index);
  try {
    if (!t.is_object()) {
      throw Bad{"expected an object"};
    }
    only_keys(t, {"from", "to", "trigger", "bool", "value", "exit_time", "blend", "offset", "can_self"});
    AnimTransition tr;
    const std::string from = text(t, "from", "", true);
    if (from != "*") {
      tr.from = layer.state_index(from);
      if (tr.from < 0) {
        throw Bad{"unknown state " + in_quotes(from) + " in 'from'"};
      }
    }
    const std::string to = text(t, "to", "", true);
    tr.to = layer.state_index(to);
    if (tr.to < 0) {
      throw Bad{"unknown state " + in_quotes(to) + " in 'to'"};
    }
    tr.trigger = text(t, "trigger", "");
    tr.bool_name = text(t, "bool", "");
    tr.bool_value = boolean(t, "value", true);
    if (t.contains("value") && tr.bool_name.empty()) {
      throw Bad{"'value' without 'bool'"};
    }
    // The fallback of -1 marks a transition without an exit time, so a negative number in the file
    // is refused, not taken for none. Zero is a real exit time.
    tr.exit_time = number(t, "exit_time", -1.0F);
    if (t.contains("exit_time") && tr.exit_time < 0.0F) {
      throw Bad{"'exit_time' must not be negative"};
    }
    tr.blend = number(t, "blend", 0.25F);
    if (tr.blend < 0.0F) {
      throw Bad{"'blend' must not be negative"};
    }
    tr.offset = number(t, "offset", 0.0F);
    tr.can_self = boolean(t, "can_self", false);
    if (tr.trigger.empty() && tr.bool_name.empty() && tr.exit_time < 0.0F) {
      throw Bad{"needs a 'trigger', a 'bool' or an 'exit_time'"};
    }
    if (tr.from < 0 && tr.trigger.empty() && tr.bool_name.empty()) {
      throw Bad{"a transition from any state needs a 'trigger' or a 'bool'"};
    }
    return tr;
  } catch (const Bad& bad) {
    throw Bad{entry + ": " + bad.what};
  }
}

AnimLayer read_layer(const json& l, std::size_t index) {
  std::string entry = "layer " + std::to_string(index);
  try {
    if (!l.is_object()) {
      throw Bad{"expected an object"};
    }
    only_keys(l, {"name", "weight", "blend", "default", "states", "transitions"});
    AnimLayer layer;
    layer.name = text(l, "name", "Layer " + std::to_string(index));
    entry = "layer " + in_quotes(layer.name);
    layer.weight = number(l, "weight", 1.0F);
    if (layer.weight < 0.0F || layer.weight > 1.0F) {
      throw Bad{"'weight' must lie in [0, 1]"};
    }
    const std::string blend = text(l, "blend", "override");
    if (blend == "override") {
      layer.blend = AnimBlend::Override;
    } else if (blend == "additive") {
      layer.blend = AnimBlend::Additive;
    } else {
      throw Bad{"'blend' must be \"override\" or \"additive\""};
    }
    if (!l.contains("states") || !l["states"].is_array() || l["states"].empty()) {
      throw Bad{"needs a non-empty list 'states'"};
    }
    for (std::size_t s = 0; s < l["states"].size(); ++s) {
      AnimState state = read_state(l["states"][s], s, entry);
      if (layer.state_index(state.name) >= 0) {
        throw Bad{"state " + in_quotes(state.name) + " appears twice"};
      }
      layer.states.push_back(std::move(state));
    }
    if (l.contains("default")) {
      const std::string def = text(l, "default", "");
      layer.default_state = layer.state_index(def);
      if (layer.default_state < 0) {
        throw Bad{"unknown state " + in_quotes(def) + " in 'default'"};
      }
    }
    if (l.contains("transitions")) {
      if (!l["transitions"].is_array()) {
        throw Bad{"'transitions' must be a list"};
      }
      for (std::size_t t = 0; t < l["transitions"].size(); ++t) {
        // File order is kept, and it matters: the controller takes the first transition whose
        // conditions hold.
        layer.transitions.push_back(read_transition(l["transitions"][t], t, layer, entry));
      }
    }
    return layer;
  } catch (const Bad& bad) {
    // Entries below the layer already carry their own names.
    throw Bad{bad.what.rfind("layer ", 0) == 0 ? bad.what : entry + ": " + bad.what};
  }
}

// An empty name means no condition and is left out, so a later search for it finds no index.
void add_unique(std::vector<std::string>& names, const std::string& name) {
  if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
    names.push_back(name);
  }
}

/// Catmull-Rom (cardinal with key-time tangents) value on one key segment.
glm::vec3 hermite(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& m0, const glm::vec3& m1, float h,
                  float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  // The slopes m0 and m1 are per second, and h turns them into change over the segment. With both
  // at zero, u = 0.25 gives p1 a weight of 0.15625 instead of 0.25, a soft start; at u = 0 and u =
  // 1 only p0 and p1 remain.
  return (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * h * m0 + (-2 * u3 + 3 * u2) * p1 + (u3 - u2) * h * m1;
}

}  // namespace

int AnimLayer::state_index(std::string_view state) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == state) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

float AnimState::clip_time(double state_seconds) const {
  if (loop) {
    // The remainder is taken in double, so a state that has run for hours still moves smoothly. It
    // keeps the sign of its input: with a length of 2, -0.5 stays -0.5 and becomes 1.5 below.
    double t = std::fmod(state_seconds, static_cast<double>(length));
    if (t < 0.0) {
      t += length;
    }
    // Narrowing to float can round a value just under the length up to it; the cap keeps the
    // result inside [0, length).
    return std::min(static_cast<float>(t), std::nextafter(length, 0.0F));
  }
  return static_cast<float>(std::clamp(state_seconds, 0.0, static_cast<double>(length)));
}

glm::vec3 AnimState::sample(const AnimTrack& track, float t) const {
  const std::vector<AnimKey>& k = track.keys;
  const int n = static_cast<int>(k.size());
  if (n == 1) {
    return k[0].value;
  }
  // A loop's keys repeat endlessly, one length apart. When a loop is keyed at both 0 and its
  // length, the last key closes the period and its difference from the first carries over, so
  // a spin keyed 0 to 360 keeps spinning the same way.
  const bool closed = loop && k.front().time <= kTimeSlack && k.back().time >= length - kTimeSlack;
  // In a closed loop the last key is the first key of the next round, so keys at 0, 0.5 and 1 over
  // a length of 1 make a period of 2 keys.
  const int period = closed ? n - 1 : n;
  const glm::vec3 carry = closed ? k.back().value - k.front().value : glm::vec3(0.0F);
  // Counts the rounds before key i, rounding down where plain integer division would round toward
  // zero. With a period of 2, key 3 lies in round 1, keys -1 and -2 in round -1, key -3 in round
  // -2.
  auto wraps_of = [period](int i) { return i >= 0 ? i / period : -((-i + period - 1) / period); };
  auto time_of = [&](int i) {
    const int m = wraps_of(i);
    return k[static_cast<std::size_t>(i - m * period)].time + static_cast<float>(m) * length;
  };
  // For spin values 0, 180, 360 the carry is 360, so key 3 is 540 and key -1 is -180; neighbours
  // differ by 180 all the way.
  auto value_of = [&](int i) {
    const int m = wraps_of(i);
    return k[static_cast<std::size_t>(i - m * period)].value + static_cast<float>(m) * carry;
  };
  int i = 0;  // segment from key i to key i + 1
  if (loop) {
    // Before its first key a loop is still coming from the last key of the round before. With keys
    // at 0.25 and 0.75, length 1 and t = 0.1, the segment runs from -0.25 to 0.25 and u is 0.7.
    if (t < k.front().time) {
      i = -1;
    } else {
      i = static_cast<int>(
              std::upper_bound(k.begin(), k.end(), t, [](float v, const AnimKey& key) { return v < key.time; }) -
              k.begin()) -
          1;
    }
  } else {
    // Outside its keys a clip that does not loop holds the nearest key's value. Past these two
    // returns, i and i + 1 are both real keys.
    if (t <= k.front().time) {
      return k.front().value;
    }
    if (t >= k.back().time) {
      return k.back().value;
    }
    i = static_cast<int>(
            std::upper_bound(k.begin(), k.end(), t, [](float v, const AnimKey& key) { return v < key.time; }) -
            k.begin()) -
        1;
  }
  const float t0 = time_of(i);
  const float t1 = time_of(i + 1);
  const float h = t1 - t0;
  const float u = h > 0.0F ? std::clamp((t - t0) / h, 0.0F, 1.0F) : 0.0F;
  const glm::vec3 p0 = value_of(i);
  const glm::vec3 p1 = value_of(i + 1);
  if (curve == AnimCurve::Linear) {
    return p0 + (p1 - p0) * u;
  }
  // The slope at a key is taken between its two neighbours: times 0, 1, 3 with values 0, 10, 30
  // give 30 / 3 = 10 per second at the middle key.
  auto tangent = [&](int j) -> glm::vec3 {
    if (!loop && (j <= 0 || j >= n - 1)) {
      return glm::vec3(0.0F);  // ease into and out of the held end poses
    }
    const float span = time_of(j + 1) - time_of(j - 1);
    return span > 0.0F ? (value_of(j + 1) - value_of(j - 1)) / span : glm::vec3(0.0F);
  };
  return hermite(p0, p1, tangent(i), tangent(i + 1), h, u);
}

Result<AnimationAsset> parse_animation_asset(const nlohmann::json& doc, const std::string& file) {
  AnimationAsset out;
  out.file = file;
  try {
    if (!doc.is_object()) {
      throw Bad{"expected an object with 'layers'"};
    }
    only_keys(doc, {"layers"});
    if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
      throw Bad{"needs a non-empty list 'layers'"};
    }
    for (std::size_t l = 0; l < doc["layers"].size(); ++l) {
      out.layers.push_back(read_layer(doc["layers"][l], l));
    }
    // Names are pooled over all layers, so a trigger used on two layers is one trigger. A name's
    // place in these lists is the index the controller stores its value under.
    for (const AnimLayer& layer : out.layers) {
      for (const AnimTransition& t : layer.transitions) {
        add_unique(out.triggers, t.trigger);
        add_unique(out.bools, t.bool_name);
      }
    }
    for (const std::string& name : out.triggers) {
      if (std::find(out.bools.begin(), out.bools.end(), name) != out.bools.end()) {
        throw Bad{"'" + name + "' is used both as a trigger and as a bool"};
      }
    }
  } catch (const Bad& bad) {
    // State, bone and key names come from the file; the line reports them printable.
    return Error{file, "", "", bad.what};
  }
  return out;
}

}  // namespace glide::platform
