#include "platform/gfx/display_check.hpp"

#include <cstdlib>

#include "platform/core/json_text.hpp"
#include "platform/gfx/sdl_library.hpp"

namespace glide::platform {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

/// SDL's drivers that draw into memory only; it takes them when no display answers.
bool shows_nothing(const std::string& driver) {
  return driver == "offscreen" || driver == "dummy";
}

std::string named(const char* variable_name, const std::string& value) {
  return std::string(variable_name) + " '" + printable(value, 200) + "'";
}

}  // namespace

DisplayEnvironment DisplayEnvironment::current() {
  return DisplayEnvironment{variable("SDL_VIDEODRIVER"), variable("DISPLAY"), variable("WAYLAND_DISPLAY")};
}

std::string probe_video_driver() {
  // Without SDL no driver starts; the window then says why it cannot open.
  const Result<const SdlLibrary*>& library = SdlLibrary::get();
  if (!library.ok()) {
    return "";
  }
  const SdlLibrary& sdl = *library.value();
  if (sdl.init_sub_system(SDL_INIT_VIDEO) != 0) {
    return "";
  }
  const char* driver = sdl.current_video_driver();
  std::string name = driver != nullptr ? driver : "";
  sdl.quit_sub_system(SDL_INIT_VIDEO);
  return name;
}

Result<void> check_display(const DisplayEnvironment& environment, const std::function<std::string()>& probe) {
  // A variable set to nothing names no driver or display; SDL and the display libraries read it so too.
  if (!environment.video_driver.empty()) {
    return {};
  }
  if (environment.x_display.empty() && environment.wayland_display.empty()) {
    return fail("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  }
  if (!shows_nothing(probe())) {
    return {};
  }
  const bool x = !environment.x_display.empty();
  const bool wayland = !environment.wayland_display.empty();
  const std::string x_named = x ? named("DISPLAY", environment.x_display) : "";
  const std::string wayland_named = wayland ? named("WAYLAND_DISPLAY", environment.wayland_display) : "";
  if (x && wayland) {
    return fail("no display found (could open neither " + x_named + " nor " + wayland_named + ")");
  }
  return fail("no display found (could not open " + (x ? x_named : wayland_named) + ")");
}

}  // namespace glide::platform
