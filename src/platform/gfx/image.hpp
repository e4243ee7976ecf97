#pragma once
// A picture read back from the screen, and writing it as PNG.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/result.hpp"

namespace glide::platform {

/// RGBA8 pixels, rows stored top first (as PNG files hold them).
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  /// The pixel at (x, y) counted from the bottom left, like screen pixels; (0, 0, 0, 0) outside.
  [[nodiscard]] glm::u8vec4 pixel(int x, int y) const;
  /// Writes a PNG (opaque RGB); a failure names the path.
  Result<void> write_png(const std::string& path) const;
};

}  // namespace glide::platform
