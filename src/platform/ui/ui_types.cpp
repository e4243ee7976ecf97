/*
 * Adds the UI component types to the global TypeRegistry in one call; a further UI type needs its
 * own add() here to be registered with them.
 */
#include "platform/ui/ui_types.hpp"

#include "platform/core/reflection.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/on_enable_event.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_rect.hpp"

namespace glide::platform {

void register_ui_types() {
  TypeRegistry& r = TypeRegistry::global();
  r.add<Canvas>();
  r.add<UiRect>();
  r.add<Text>();
  r.add<Image>();
  r.add<Button>();
  r.add<OnEnableEvent>();
}

}  // namespace glide::platform
