/*
 * Publishes the binding list to reflection as "on_enable" and fires it from the enable callback.
 */
#include "platform/ui/on_enable_event.hpp"

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void OnEnableEvent::describe(TypeBuilder<OnEnableEvent>& t) {
  t.field("on_enable", &OnEnableEvent::bindings);
}

void OnEnableEvent::on_enable() {
  bindings.fire();
}

}  // namespace glide::platform
