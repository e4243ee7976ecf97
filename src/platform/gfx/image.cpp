/*
 * Looks up single pixels of a stored picture and encodes it as PNG with stb_image_write, whose
 * function bodies are compiled here; the implementation define must appear in only one source file
 * of the program.
 */
#include "platform/gfx/image.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace glide::platform {

glm::u8vec4 PixelImage::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) {
    return glm::u8vec4(0);
  }
  // Callers count y upwards while rows are stored top first: with height 10, y = 0 reads row 9 and
  // y = 9 reads row 0. rgba must hold width * height * 4 bytes.
  const std::size_t row = static_cast<std::size_t>(height - 1 - y);
  const std::size_t at = (row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

Result<void> PixelImage::write_png(const std::string& path) const {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return fail("screenshot '" + path + "': no picture to write");
  }
  // Drop alpha: a screenshot shows what the screen showed, whatever the framebuffer's alpha says.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  // Rows are packed, so the stride is width * 3. They are already top first, as stb expects, and a
  // result of 0 means failure.
  if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
    return fail("screenshot '" + path + "': cannot write the file");
  }
  return {};
}

}  // namespace glide::platform
