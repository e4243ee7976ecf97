#pragma once
// Internal to gfx: compiling and linking shader programs from one source for both desktop GL
// 3.3 core and GLES 3.0. Nothing outside src/platform/gfx/ includes this header.

#include <epoxy/gl.h>

#include <string>

#include "platform/core/result.hpp"

namespace glide::platform::gl {

/// The first lines of every shader: the version line of the context, then precision defaults.
std::string shader_preamble(bool gles);

/// A linked program; deletes itself.
class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Program(Program&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  Program& operator=(Program&& other) noexcept;

  /// Compiles both stages (the preamble goes first) and links them; a failure is the driver's
  /// log, naming the program.
  Result<void> build(const char* name, bool gles, const char* vertex_body, const char* fragment_body);
  [[nodiscard]] GLuint id() const { return id_; }
  /// Location of a uniform; -1 (ignored by glUniform) when the compiler dropped it.
  [[nodiscard]] GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

/// Offset into a bound buffer, as the attribute and draw calls take it.
inline const void* buffer_offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace glide::platform::gl
