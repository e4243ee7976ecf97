#pragma once
// Draws a frame through OpenGL 3.3 core or GLES 3.0: every visible mesh renderer lit by the
// scene's light and ambient, fogged by distance from the main camera, the confetti, then the
// UI draw list on top. No GL type shows here: the game and the loop see only this class.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/core/result.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/ui_draw_list.hpp"

namespace glide::platform {

/// What the last frame drew.
struct RenderStats {
  int meshes = 0;  ///< mesh renderers drawn
  int culled = 0;  ///< visible mesh renderers skipped as outside the view
  int triangles = 0;
  int particles = 0;
  int ui_quads = 0;
  int draw_calls = 0;
  bool had_camera = false;  ///< false: only the clear colour and the UI were drawn
};

/// The scene and UI renderer. Lives while its GL context is current (make it after Window::create).
class Renderer3D {
 public:
  /// A renderer for the current GL context; it fails when its shaders do not build.
  static Result<std::unique_ptr<Renderer3D>> create();
  ~Renderer3D();
  Renderer3D(const Renderer3D&) = delete;
  Renderer3D& operator=(const Renderer3D&) = delete;
  Renderer3D(Renderer3D&&) = delete;
  Renderer3D& operator=(Renderer3D&&) = delete;

  /// Draws one frame into the default framebuffer of `drawable` pixels: the clear colour, the
  /// scene seen by the main camera (Camera::main), the confetti, then `ui` over it.
  void draw(World& world, const UiDrawList& ui, glm::ivec2 drawable);
  /// Counts of the last frame.
  [[nodiscard]] const RenderStats& stats() const;
  /// True when the context is GLES (the shaders were built as GLSL ES 3.00).
  [[nodiscard]] bool gles() const;

 private:
  struct Impl;
  explicit Renderer3D(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace glide::platform
