#pragma once
// The single-instance step shared by the service components.

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"

namespace glide::services {

/// The one slot per running game that holds T's live copy: kept by the world, so a new world
/// starts with it empty.
template <class T>
struct SingleInstance {
  /// The live copy; empty until one is created, and once it is destroyed.
  platform::Handle<T> handle;
};

/// T's single-instance slot in `world`.
template <class T>
platform::Handle<T>& single_instance(platform::World& world) {
  return world.shared<SingleInstance<T>>().handle;
}

/// If `instance` is empty (a destroyed copy counts as empty), this copy becomes the instance and
/// its object survives scene loads; otherwise this copy's whole object is destroyed at the end of
/// the frame. Returns whether this copy is the instance.
template <class T>
bool claim_single_instance(platform::Handle<T>& instance, T& self) {
  if (instance.empty()) {
    instance = &self;
    self.game_object().mark_survive_scene_load();
    return true;
  }
  self.world().destroy(self.game_object());
  return false;
}

}  // namespace glide::services
