/*
 * Plays an animation asset on the objects below the controller's own. bind() turns the asset's
 * bone, trigger and bool names into indices and pointers once; start(), evaluate() and play()
 * reach it through ensure_bound(), so a controller can be used before its start-up. After that
 * evaluate() runs one step: test transitions, clear triggers, move the clocks, then pose() mixes
 * the layers from the rest pose and writes the bones. layers_ runs parallel to the asset's layers
 * and holds pointers into the asset, so asset_, layers_ and bones_ are dropped together.
 */
#include "platform/anim/animation_controller.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/anim/animation_library.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

namespace {

/// First object of a name below `root` (not `root` itself), depth first in child order.
Transform* find_below(const Transform& root, std::string_view name) {
  // A deep match under an earlier child wins over a later direct child: with children A and Hand,
  // where A also has a Hand below it, A's is returned.
  for (Transform* child : root.children()) {
    if (child->game_object().name() == name) {
      return child;
    }
    if (Transform* deeper = find_below(*child, name); deeper != nullptr) {
      return deeper;
    }
  }
  return nullptr;
}

int index_of(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

/// Rotation toward `to` by `f` in [0, 1]; the end points exactly, as most mixes are 0 or 1.
glm::quat toward(const glm::quat& from, const glm::quat& to, float f) {
  if (f >= 1.0F) {
    return to;
  }
  if (f <= 0.0F) {
    return from;
  }
  return slerp_clamped(from, to, f);
}

}  // namespace

void AnimationController::describe(TypeBuilder<AnimationController>& t) {
  t.field("controller", &AnimationController::controller_);
  // The asset and the bones it names are checked with the scene, so a scene whose controller is
  // missing or does not fit its skeleton is refused before any of it exists.
  t.check("controller", [](const nlohmann::json& v, const RefResolver& r) -> Result<void> {
    World* world = r.world();
    if (world == nullptr) {
      return {};
    }
    const std::string name = v.get<std::string>();
    Result<std::shared_ptr<const AnimationAsset>> read = AnimationLibrary::of(*world).get(name);
    if (!read.ok()) {
      return fail(read.error().line());
    }
    const std::shared_ptr<const AnimationAsset>& asset = read.value();
    for (const AnimLayer& layer : asset->layers) {
      for (const AnimState& state : layer.states) {
        for (const AnimTrack& track : state.tracks) {
          if (!r.has_below(track.bone)) {
            return fail(asset->file + ": layer '" + layer.name + "' state '" + state.name + "' track '" + track.bone +
                        "': no object of that name below this one");
          }
        }
      }
    }
    return {};
  });
}

void AnimationController::awake() {
  AnimationSystem::of(world()).add(*this);
}

void AnimationController::start() {
  ensure_bound();
}

std::string AnimationController::who() const {
  return "Animator on '" + game_object().name() + "'";
}

void AnimationController::warn_once(const std::string& text) {
  if (warned_.insert(text).second) {
    world().log().warning(text);
  }
}

// Returns to the unbound condition without reading anything; the next call that needs the asset
// binds again, with a fresh try after an earlier failure. The bones keep their present pose, and
// that bind records it as their rest pose. Triggers and bools start again from unset.
void AnimationController::set_controller(std::string name) {
  controller_ = std::move(name);
  asset_.reset();
  error_.clear();
  bind_failed_ = false;
  bones_.clear();
  layers_.clear();
}

bool AnimationController::ensure_bound() {
  if (asset_ != nullptr) {
    return true;
  }
  // A failed bind is not tried again until set_controller, so a bad asset is not looked up and
  // logged on each frame.
  if (bind_failed_) {
    return false;
  }
  return bind().ok();
}

Result<void> AnimationController::bind() {
  if (asset_ != nullptr) {
    return {};
  }
  if (bind_failed_) {
    return platform::fail(error_);
  }
  // Leaves no half-filled bones_ or layers_ behind, and keeps the message so that later calls to
  // bind() return it without logging it again.
  auto fail = [this](std::string why) {
    bind_failed_ = true;
    error_ = std::move(why);
    bones_.clear();
    layers_.clear();
    world().log().warning(error_);
    return platform::fail(error_);
  };
  if (controller_.empty()) {
    return fail(who() + ": field 'controller': no controller asset named");
  }
  Result<std::shared_ptr<const AnimationAsset>> read = AnimationLibrary::of(world()).get(controller_);
  if (!read.ok()) {
    return fail(read.error().line());
  }
  std::shared_ptr<const AnimationAsset> asset = read.value();
  bones_.clear();
  layers_.clear();
  std::map<std::string, int, std::less<>> bone_of;
  for (const AnimLayer& def : asset->layers) {
    Layer layer;
    layer.weight = def.weight;
    layer.state = def.default_state;
    for (const AnimState& state : def.states) {
      std::vector<BoundTrack> tracks;
      for (const AnimTrack& track : state.tracks) {
        auto it = bone_of.find(track.bone);
        if (it == bone_of.end()) {
          Transform* t = find_below(transform(), track.bone);
          if (t == nullptr) {
            return fail(asset->file + ": layer '" + def.name + "' state '" + state.name + "' track '" + track.bone +
                        "': no object of that name below '" + game_object().name() + "'");
          }
          // The pose found now is the rest pose that each evaluation starts from, so it has to be
          // read before this controller writes to the bone.
          Bone bone;
          bone.transform = t;
          bone.rest_rotation = t->local_rotation();
          bone.rest_position = t->local_position();
          bones_.push_back(bone);
          it = bone_of.emplace(track.bone, static_cast<int>(bones_.size()) - 1).first;
        }
        const int b = it->second;
        std::vector<int>& list = track.channel == AnimChannel::Rotation ? layer.rotation_bones : layer.position_bones;
        // pose() applies the layer once per listed bone, so a bone keyed in two states must be
        // listed once or an additive layer would turn it twice.
        if (std::find(list.begin(), list.end(), b) == list.end()) {
          list.push_back(b);
        }
        (track.channel == AnimChannel::Rotation ? bones_[static_cast<std::size_t>(b)].animates_rotation
                                                : bones_[static_cast<std::size_t>(b)].animates_position) = true;
        tracks.push_back({b, &track});
      }
      // Added even when empty, so that layer.tracks has the same indices as the layer's states.
      layer.tracks.push_back(std::move(tracks));
    }
    for (const AnimTransition& t : def.transitions) {
      layer.transitions.push_back({&t, index_of(asset->triggers, t.trigger), index_of(asset->bools, t.bool_name)});
    }
    layers_.push_back(std::move(layer));
  }
  mix_.assign(bones_.size(), Mix{});
  triggers_.assign(asset->triggers.size(), 0);
  bools_.assign(asset->bools.size(), 0);
  // Set last, as a non-null asset_ is what marks the binding complete. The move hands over
  // ownership only; the tracks and transitions pointed to stay where they are.
  asset_ = std::move(asset);
  error_.clear();
  return {};
}

const AnimationController::Layer* AnimationController::layer_at(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
    return nullptr;
  }
  return &layers_[static_cast<std::size_t>(layer)];
}

int AnimationController::layer_index(std::string_view name) const {
  if (asset_ == nullptr) {
    return -1;
  }
  for (std::size_t i = 0; i < asset_->layers.size(); ++i) {
    if (asset_->layers[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void AnimationController::play(std::string_view state, int layer, float normalized_time) {
  if (!ensure_bound()) {
    return;
  }
  if (!std::isfinite(normalized_time)) {
    warn_once(who() + ": play '" + std::string(state) + "' at a normalized time that is not a finite number");
    return;
  }
  int li = layer;
  int si = -1;
  // A negative layer means the first layer that has the state. If only layer 1 has it, the loop
  // ends with li = 1 and si its index there; if none has it, si stays -1.
  if (li < 0) {
    for (std::size_t i = 0; i < asset_->layers.size() && si < 0; ++i) {
      si = asset_->layers[i].state_index(state);
      li = static_cast<int>(i);
    }
  } else if (li < layer_count()) {
    si = asset_->layers[static_cast<std::size_t>(li)].state_index(state);
  }
  if (si < 0) {
    warn_once(who() + ": no state '" + std::string(state) + "' on layer " + std::to_string(layer) + " of " +
              asset_->file);
    return;
  }
  Layer& run = layers_[static_cast<std::size_t>(li)];
  const AnimState& def = asset_->layers[static_cast<std::size_t>(li)].states[static_cast<std::size_t>(si)];
  // Dropping next ends a cross-fade at once, and played makes the next evaluation show this very
  // time, without transitions or clock movement on the layer. A normalized time of 0.5 in a 2
  // second clip is 1 second.
  run.state = si;
  run.time = static_cast<double>(normalized_time) * def.length;
  run.next = -1;
  run.played = true;
}

void AnimationController::set_trigger(std::string_view name) {
  if (!ensure_bound()) {
    return;
  }
  const int i = index_of(asset_->triggers, name);
  if (i < 0) {
    warn_once(who() + ": no transition of " + asset_->file + " uses the trigger '" + std::string(name) + "'");
    return;
  }
  triggers_[static_cast<std::size_t>(i)] = 1;
}

void AnimationController::reset_trigger(std::string_view name) {
  if (asset_ == nullptr) {
    return;
  }
  if (const int i = index_of(asset_->triggers, name); i >= 0) {
    triggers_[static_cast<std::size_t>(i)] = 0;
  }
}

void AnimationController::set_bool(std::string_view name, bool value) {
  // Binding comes first because bind() sets all bools to false and would wipe a value stored
  // before it.
  if (!ensure_bound()) {
    return;
  }
  const int i = index_of(asset_->bools, name);
  if (i < 0) {
    warn_once(who() + ": no transition of " + asset_->file + " uses the bool '" + std::string(name) + "'");
    return;
  }
  bools_[static_cast<std::size_t>(i)] = value ? 1 : 0;
}

bool AnimationController::get_bool(std::string_view name) const {
  if (asset_ == nullptr) {
    return false;
  }
  const int i = index_of(asset_->bools, name);
  return i >= 0 && bools_[static_cast<std::size_t>(i)] != 0;
}

void AnimationController::set_layer_weight(int layer, float weight) {
  if (!ensure_bound()) {
    return;
  }
  if (layer < 0 || layer >= layer_count()) {
    warn_once(who() + ": no layer " + std::to_string(layer) + " in " + asset_->file);
    return;
  }
  // std::clamp would let a NaN through, so it is refused first.
  if (!std::isfinite(weight)) {
    warn_once(who() + ": weight of layer " + std::to_string(layer) + " is not a finite number");
    return;
  }
  layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0F, 1.0F);
}

float AnimationController::layer_weight(int layer) const {
  const Layer* l = layer_at(layer);
  return l != nullptr ? l->weight : 0.0F;
}

std::string_view AnimationController::state_name(int layer) const {
  const Layer* l = layer_at(layer);
  if (l == nullptr) {
    return {};
  }
  return asset_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(l->state)].name;
}

std::string_view AnimationController::next_state_name(int layer) const {
  const Layer* l = layer_at(layer);
  if (l == nullptr || l->next < 0) {
    return {};
  }
  return asset_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(l->next)].name;
}

float AnimationController::normalized_time(int layer) const {
  const Layer* l = layer_at(layer);
  if (l == nullptr) {
    return 0.0F;
  }
  const AnimState& s = asset_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(l->state)];
  // Not wrapped: a loop of 2 seconds whose clock stands at 5 gives 2.5. The length is above zero
  // because the asset reader refuses others.
  return static_cast<float>(l->time / s.length);
}

void AnimationController::evaluate(float dt) {
  if (!ensure_bound()) {
    return;
  }
  for (int i = 0; i < layer_count(); ++i) {
    if (!layers_[static_cast<std::size_t>(i)].played) {
      check_transitions(i);
    }
  }
  // Cleared only after the layers have been tested, so one trigger can move several layers; a
  // trigger that no transition took is lost here as well.
  std::fill(triggers_.begin(), triggers_.end(), 0);
  for (int i = 0; i < layer_count(); ++i) {
    Layer& l = layers_[static_cast<std::size_t>(i)];
    if (l.played) {
      l.played = false;  // the time asked for is the time shown
    } else {
      advance(i, dt);
    }
  }
  pose();
}

void AnimationController::check_transitions(int layer_index) {
  Layer& run = layers_[static_cast<std::size_t>(layer_index)];
  const AnimLayer& def = asset_->layers[static_cast<std::size_t>(layer_index)];
  for (const BoundTransition& bt : run.transitions) {
    const AnimTransition& t = *bt.transition;
    if (t.from >= 0) {
      // A transition from a named state waits for a cross-fade to finish.
      if (run.next >= 0 || run.state != t.from) {
        continue;
      }
    } else if (!t.can_self && (run.next >= 0 ? run.next : run.state) == t.to) {
      // Without this, a bool held true would restart the target state on each evaluation. During a
      // cross-fade the state being faded to is the one compared.
      continue;
    }
    if (bt.trigger >= 0 && triggers_[static_cast<std::size_t>(bt.trigger)] == 0) {
      continue;
    }
    if (bt.boolean >= 0 && (bools_[static_cast<std::size_t>(bt.boolean)] != 0) != t.bool_value) {
      continue;
    }
    if (t.exit_time >= 0.0F) {
      const float length = def.states[static_cast<std::size_t>(run.state)].length;
      // The time is not wrapped, so an exit time of 2 on a loop waits for two rounds. The small
      // term absorbs rounding in the summed steps.
      if (run.time / length + 1e-6 < t.exit_time) {
        continue;
      }
    }
    start_transition(run, def, t);
    return;  // one transition per layer per evaluation
  }
}

void AnimationController::start_transition(Layer& layer, const AnimLayer& def, const AnimTransition& t) {
  const double start = static_cast<double>(t.offset) * def.states[static_cast<std::size_t>(t.to)].length;
  if (t.blend <= 0.0F) {
    layer.state = t.to;
    layer.time = start;
    layer.next = -1;
    return;
  }
  // Only any-state transitions arrive here during a fade. For a fade of 0.4 seconds cut off at
  // 0.3, the incoming state becomes the source; cut off at 0.1, the old source stays and the
  // incoming state is dropped. The copy must precede the writes to next below.
  if (layer.next >= 0 && layer.fade_elapsed >= 0.5F * layer.fade_length) {
    // Interrupted past half way: fade out of the state that was winning.
    layer.state = layer.next;
    layer.time = layer.next_time;
  }
  layer.next = t.to;
  layer.next_time = start;
  layer.fade_elapsed = 0.0F;
  layer.fade_length = t.blend;
}

void AnimationController::advance(int layer_index, float dt) {
  Layer& l = layers_[static_cast<std::size_t>(layer_index)];
  const AnimLayer& def = asset_->layers[static_cast<std::size_t>(layer_index)];
  l.time += static_cast<double>(dt) * def.states[static_cast<std::size_t>(l.state)].speed;
  if (l.next < 0) {
    return;
  }
  l.next_time += static_cast<double>(dt) * def.states[static_cast<std::size_t>(l.next)].speed;
  l.fade_elapsed += dt;
  // The target keeps the time it reached during the fade, so nothing jumps. A fade of 0.25 seconds
  // in steps of 0.1 shows target weights 0.4 and 0.8, then the target alone.
  if (l.fade_elapsed >= l.fade_length) {
    l.state = l.next;
    l.time = l.next_time;
    l.next = -1;
  }
}

void AnimationController::mix_state(const AnimState& state, std::vector<BoundTrack>& tracks, double seconds,
                                    float weight) {
  if (weight <= 0.0F) {
    return;
  }
  const float t = state.clip_time(seconds);
  for (BoundTrack& bt : tracks) {
    Mix& m = mix_[static_cast<std::size_t>(bt.bone)];
    const glm::vec3 v = state.sample(*bt.track, t);
    if (bt.track->channel == AnimChannel::Rotation) {
      if (std::memcmp(&v, &bt.last_euler, sizeof v) != 0) {
        bt.last_euler = v;
        bt.last_rotation = quat_from_euler(v);
      }
      const glm::quat& q = bt.last_rotation;
      // A running weighted mean: after a state at 0.7, one at 0.3 moves the mix by 0.3 / 1.0. A
      // bone with no track in the first state takes the second's value whole, with a weight sum of
      // 0.3, which pose() then uses to fade it in.
      m.rotation = m.rotation_weight <= 0.0F ? q : toward(m.rotation, q, weight / (m.rotation_weight + weight));
      m.rotation_weight += weight;
    } else {
      m.position = m.position_weight <= 0.0F ? v : glm::mix(m.position, v, weight / (m.position_weight + weight));
      m.position_weight += weight;
    }
  }
}

void AnimationController::pose() {
  // Starting from rest each time keeps additive layers from piling up from one evaluation to the
  // next.
  for (Bone& b : bones_) {
    b.rotation = b.rest_rotation;
    b.position = b.rest_position;
  }
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    Layer& l = layers_[li];
    if (l.weight <= 0.0F) {
      continue;
    }
    const AnimLayer& def = asset_->layers[li];
    // mix_ is shared by the layers. Zeroing the weights is enough, as mix_state overwrites a value
    // whose weight is zero.
    for (const int b : l.rotation_bones) {
      mix_[static_cast<std::size_t>(b)].rotation_weight = 0.0F;
    }
    for (const int b : l.position_bones) {
      mix_[static_cast<std::size_t>(b)].position_weight = 0.0F;
    }
    const float fade =
        l.next >= 0 && l.fade_length > 0.0F ? std::clamp(l.fade_elapsed / l.fade_length, 0.0F, 1.0F) : 0.0F;
    const auto s = static_cast<std::size_t>(l.state);
    mix_state(def.states[s], l.tracks[s], l.time, 1.0F - fade);
    if (l.next >= 0) {
      const auto n = static_cast<std::size_t>(l.next);
      mix_state(def.states[n], l.tracks[n], l.next_time, fade);
    }
    const bool additive = def.blend == AnimBlend::Additive;
    for (const int b : l.rotation_bones) {
      const Mix& m = mix_[static_cast<std::size_t>(b)];
      // A layer at weight 0.5 whose bone was only reached by a state at 0.3 counts for 0.15. The
      // cap removes rounding above 1 in the weight sum.
      const float f = l.weight * std::min(m.rotation_weight, 1.0F);
      if (f <= 0.0F) {
        continue;
      }
      Bone& bone = bones_[static_cast<std::size_t>(b)];
      // The additive rotation is scaled from identity (w comes first) and multiplied on the right,
      // which turns the bone in its own frame.
      bone.rotation = additive ? bone.rotation * toward(glm::quat(1.0F, 0.0F, 0.0F, 0.0F), m.rotation, f)
                               : toward(bone.rotation, m.rotation, f);
    }
    for (const int b : l.position_bones) {
      const Mix& m = mix_[static_cast<std::size_t>(b)];
      const float f = l.weight * std::min(m.position_weight, 1.0F);
      if (f <= 0.0F) {
        continue;
      }
      Bone& bone = bones_[static_cast<std::size_t>(b)];
      bone.position = additive ? bone.position + m.position * f : glm::mix(bone.position, m.position, f);
    }
  }
  for (const Bone& b : bones_) {
    Transform* t = b.transform.get();
    if (t == nullptr) {
      continue;
    }
    // Only driven channels are written, so other code may set the position of a bone that has
    // rotation tracks alone. The flag covers all states and layers: where no current state drives
    // the channel, the rest value is written.
    if (b.animates_rotation) {
      t->set_local_rotation(b.rotation);
    }
    if (b.animates_position) {
      t->set_local_position(b.position);
    }
  }
}

}  // namespace glide::platform
