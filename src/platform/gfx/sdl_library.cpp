/*
 * Opens SDL2 at run time and gathers the functions the window code calls into one table of
 * pointers. load() tries the library names in turn, then looks up each entry point through find()
 * and returns an error if one is absent, so a table that is handed out has no null pointer. get()
 * runs load() once and shares its outcome.
 */
#include "platform/gfx/sdl_library.hpp"

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace glide::platform {

namespace {

// The name the runtime package installs; the unversioned one is only there with the headers.
constexpr const char* kSdlNames[] = {"libSDL2-2.0.so.0", "libSDL2.so"};

// Writes `out` even when the name is absent, leaving it null; the result tells the two cases
// apart.
template <typename Function>
bool find(void* library, const char* name, Function& out) {
  void* symbol = dlsym(library, name);
  static_assert(sizeof(symbol) == sizeof(out), "a function pointer is held as an object pointer");
  std::memcpy(&out, &symbol, sizeof(out));  // what dlsym hands back is the function's address
  return symbol != nullptr;
}

Result<const SdlLibrary*> load() {
  void* library = nullptr;
  std::string reasons;
  for (const char* name : kSdlNames) {
    // Never closed: SDL's threads and the GL driver it loads live until the process ends.
    library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) {
      break;
    }
    // dlerror() forgets its message once read, so it is read once per failed attempt and kept.
    const char* why = dlerror();
    reasons += std::string(reasons.empty() ? "" : "; ") + (why != nullptr ? why : name);
  }
  if (library == nullptr) {
    return fail("cannot load SDL2: " + reasons);
  }
  static SdlLibrary sdl;
  const char* missing = nullptr;
  // The lookup runs before `missing` is tested, so later entries are still filled while the error
  // names the first absent one.
  const auto want = [&](const char* name, auto& out) {
    if (!find(library, name, out) && missing == nullptr) {
      missing = name;
    }
  };
  want("SDL_InitSubSystem", sdl.init_sub_system);
  want("SDL_QuitSubSystem", sdl.quit_sub_system);
  want("SDL_GetError", sdl.get_error);
  want("SDL_GetBasePath", sdl.base_path);
  want("SDL_free", sdl.free_memory);
  want("SDL_GetCurrentVideoDriver", sdl.current_video_driver);
  want("SDL_CreateWindow", sdl.create_window);
  want("SDL_DestroyWindow", sdl.destroy_window);
  want("SDL_GetWindowSize", sdl.window_size);
  want("SDL_PollEvent", sdl.poll_event);
  want("SDL_GL_ResetAttributes", sdl.gl_reset_attributes);
  want("SDL_GL_SetAttribute", sdl.gl_set_attribute);
  want("SDL_GL_CreateContext", sdl.gl_create_context);
  want("SDL_GL_DeleteContext", sdl.gl_delete_context);
  want("SDL_GL_MakeCurrent", sdl.gl_make_current);
  want("SDL_GL_SetSwapInterval", sdl.gl_set_swap_interval);
  want("SDL_GL_SwapWindow", sdl.gl_swap_window);
  want("SDL_GL_GetDrawableSize", sdl.gl_drawable_size);
  if (missing != nullptr) {
    return fail(std::string("the SDL2 library found has no ") + missing);
  }
  return &sdl;
}

}  // namespace

const Result<const SdlLibrary*>& SdlLibrary::get() {
  // A failure is kept too: later calls get the same error without another attempt.
  static const Result<const SdlLibrary*> kLoaded = load();
  return kLoaded;
}

}  // namespace glide::platform
