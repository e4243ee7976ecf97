#pragma once
// Operations fired whenever a component is switched on.

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"

namespace glide::platform {

/// Fires its bindings (scene field "on_enable") every time it is enabled on an active object,
/// the first time included when its scene is created: a panel variant that appears can run an
/// operation. Activating its object or an ancestor counts as enabling it.
class OnEnableEvent final : public Component {
 public:
  static constexpr const char* kTypeName = "OnEnableEvent";
  static void describe(TypeBuilder<OnEnableEvent>& t);

  EventList bindings;

  void on_enable() override;
};

}  // namespace glide::platform
