/*
 * Compiles a vertex and a fragment shader from a shared preamble plus a body, links them and hands
 * the result to a Program, which owns the GL name. Failures come back as the driver's log, and the
 * GL objects made on the way are deleted first. A GL context must be current for all of it,
 * including destruction.
 */
#include "platform/gfx/gl_program.hpp"

#include <vector>

namespace glide::platform::gl {

namespace {

std::string info_log(GLuint object, bool is_program) {
  GLint length = 0;
  if (is_program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length counts the closing zero and is 0 when there is no log. The buffer then
  // still holds one zero, so the result is an empty string.
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (is_program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return std::string(text.data());
}

// On success the caller owns the shader and must delete it; on failure it is already deleted.
Result<GLuint> compile(GLenum stage, const std::string& preamble, const char* body) {
  const GLuint shader = glCreateShader(stage);
  // GL joins the parts in order, so the version line comes first, as GLSL requires.
  const char* parts[] = {preamble.c_str(), body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::string why = info_log(shader, false);
    glDeleteShader(shader);
    return fail(std::move(why));
  }
  return shader;
}

}  // namespace

std::string shader_preamble(bool gles) {
  // GLSL ES 3.00 and GLSL 3.30 share everything these shaders use; only ES needs (and only ES
  // is sure to accept) default precisions.
  return gles ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n" : "#version 330 core\n";
}

Program::~Program() {
  if (id_ != 0) {
    glDeleteProgram(id_);
  }
}

Program& Program::operator=(Program&& other) noexcept {
  // Without this check, assigning a program to itself would delete it and lose its name.
  if (this != &other) {
    if (id_ != 0) {
      glDeleteProgram(id_);
    }
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

Result<void> Program::build(const char* name, bool gles, const char* vertex_body, const char* fragment_body) {
  const std::string preamble = shader_preamble(gles);
  const Result<GLuint> vertex = compile(GL_VERTEX_SHADER, preamble, vertex_body);
  if (!vertex.ok()) {
    return fail(std::string(name) + " vertex shader: " + vertex.error().message);
  }
  const GLuint vs = vertex.value();
  const Result<GLuint> fragment = compile(GL_FRAGMENT_SHADER, preamble, fragment_body);
  if (!fragment.ok()) {
    // The vertex shader is a bare GL name that nothing else would release on this path.
    glDeleteShader(vs);
    return fail(std::string(name) + " fragment shader: " + fragment.error().message);
  }
  const GLuint fs = fragment.value();
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Shaders attached to a program are only marked here; GL frees them once the program itself is
  // deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::string why = info_log(program, true);
    glDeleteProgram(program);
    return fail(std::string(name) + " program: " + why);
  }
  // The old program goes only after the new one has linked, so a failed rebuild leaves the
  // previous one usable.
  if (id_ != 0) {
    glDeleteProgram(id_);
  }
  id_ = program;
  return {};
}

}  // namespace glide::platform::gl
