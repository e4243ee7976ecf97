#pragma once
// Internal to gfx: the SDL functions the window and its event pump call, looked up in SDL when
// the first window is made rather than linked. A headless run then never loads SDL, nor the
// forty libraries it brings along (sound servers, X11, Wayland, their codecs), whose loading
// and symbol binding took more than half of a headless start.

#include <SDL2/SDL.h>

#include "platform/core/result.hpp"

namespace glide::platform {

/// SDL's entry points as this module uses them.
struct SdlLibrary {
  decltype(&::SDL_InitSubSystem) init_sub_system = nullptr;
  decltype(&::SDL_QuitSubSystem) quit_sub_system = nullptr;
  decltype(&::SDL_GetError) get_error = nullptr;
  decltype(&::SDL_GetBasePath) base_path = nullptr;
  decltype(&::SDL_free) free_memory = nullptr;
  decltype(&::SDL_GetCurrentVideoDriver) current_video_driver = nullptr;
  decltype(&::SDL_CreateWindow) create_window = nullptr;
  decltype(&::SDL_DestroyWindow) destroy_window = nullptr;
  decltype(&::SDL_GetWindowSize) window_size = nullptr;
  decltype(&::SDL_PollEvent) poll_event = nullptr;
  decltype(&::SDL_GL_ResetAttributes) gl_reset_attributes = nullptr;
  decltype(&::SDL_GL_SetAttribute) gl_set_attribute = nullptr;
  decltype(&::SDL_GL_CreateContext) gl_create_context = nullptr;
  decltype(&::SDL_GL_DeleteContext) gl_delete_context = nullptr;
  decltype(&::SDL_GL_MakeCurrent) gl_make_current = nullptr;
  decltype(&::SDL_GL_SetSwapInterval) gl_set_swap_interval = nullptr;
  decltype(&::SDL_GL_SwapWindow) gl_swap_window = nullptr;
  decltype(&::SDL_GL_GetDrawableSize) gl_drawable_size = nullptr;

  /// SDL, loaded on the first call and kept for the life of the process; fails with the
  /// loader's reason, or the entry point it lacks.
  static const Result<const SdlLibrary*>& get();
};

}  // namespace glide::platform
