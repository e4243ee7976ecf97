#include "platform/core/component.hpp"

#include <atomic>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

std::uint32_t detail::next_type_key() {
  // Atomic only because function statics may be first asked from more than one thread.
  static std::atomic<std::uint32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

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
  World& w = world();
  // The UI draws and hit-tests only enabled components: its cached layout is stale now.
  w.touch_hierarchy();
  if (destroyed_ || !owner_->active_in_hierarchy()) {
    return;
  }
  if (on && !enabled_called_) {
    set_enabled_called(true);
    w.guarded(*this, "on_enable", [this] { on_enable(); });
  } else if (!on && enabled_called_) {
    set_enabled_called(false);
    w.guarded(*this, "on_disable", [this] { on_disable(); });
  }
}

void Component::set_enabled_called(bool on) {
  enabled_called_ = on;
  if (type_->tracked) {
    world().track_enabled(*this, on);
  }
}

void Component::start_routine(Routine routine) {
  world().start_routine(*this, std::move(routine));
}

void Component::invoke(std::string_view method, float delay) {
  world().invoke(*this, method, delay);
}

}  // namespace glide::platform
