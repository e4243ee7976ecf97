#include "platform/gfx/base_path.hpp"

#include <string>
#include <system_error>

#include "platform/gfx/sdl_library.hpp"

namespace glide::platform {

Result<std::filesystem::path> executable_folder() {
  // The kernel names the running binary; asking it needs no SDL, which a headless run never loads.
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && self.is_absolute()) {
    return self.lexically_normal().parent_path();
  }
  // Where /proc is not mounted: SDL asks the system its own way (it needs no SDL_Init).
  const Result<const SdlLibrary*>& library = SdlLibrary::get();
  if (!library.ok()) {
    return fail("cannot tell where the executable is: " + library.error().message);
  }
  const SdlLibrary& sdl = *library.value();
  char* base = sdl.base_path();
  if (base == nullptr) {
    return fail(std::string("cannot tell where the executable is: ") + sdl.get_error());
  }
  std::filesystem::path folder(base);
  sdl.free_memory(base);
  // SDL ends the folder with a separator; without it, parent_path() is the folder above.
  return folder.lexically_normal().parent_path();
}

}  // namespace glide::platform
