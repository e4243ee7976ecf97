#include "platform/core/component.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

Transform& Component::transform() const {
  return owner_->transform();
}
World& Component::world() const {
  return owner_->world();
}

bool Component::active_and_enabled() const {
  return enabled_ && !destroyed_ && owner_->active_in_hierarchy();
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) {
    return;
  }
  enabled_ = on;
  if (destroyed_ || !owner_->active_in_hierarchy()) {
    return;
  }
  World& w = world();
  if (on && !enabled_called_) {
    enabled_called_ = true;
    w.guarded(*this, "on_enable", [this] { on_enable(); });
  } else if (!on && enabled_called_) {
    enabled_called_ = false;
    w.guarded(*this, "on_disable", [this] { on_disable(); });
  }
}

void Component::start_routine(Routine routine) {
  world().start_routine(*this, std::move(routine));
}

void Component::invoke(std::string_view method, float delay) {
  world().invoke(*this, method, delay);
}

}  // namespace glide::platform
