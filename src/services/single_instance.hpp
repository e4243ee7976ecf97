#pragma once
// The single-instance step shared by the service components.

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"

namespace glide::services {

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
