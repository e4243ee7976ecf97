#include "platform/gfx/base_path.hpp"

#include <SDL2/SDL.h>

#include <string>

namespace glide::platform {

Result<std::filesystem::path> executable_folder() {
  // Needs no SDL_Init: it only asks the system where the running binary is.
  char* base = SDL_GetBasePath();
  if (base == nullptr) {
    return fail(std::string("cannot tell where the executable is: ") + SDL_GetError());
  }
  std::filesystem::path folder(base);
  SDL_free(base);
  // SDL ends the folder with a separator; without it, parent_path() is the folder above.
  return folder.lexically_normal().parent_path();
}

}  // namespace glide::platform
