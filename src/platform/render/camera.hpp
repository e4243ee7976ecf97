#pragma once
// A perspective camera at its object's pose, looking along the object's +Z with +Y up and +X to
// the right of the picture. Also converts between screen pixels, viewport coordinates and the
// world: viewport (0, 0) is the bottom left of the view and (1, 1) the top right; screen pixels
// have (0, 0) at the bottom left; the screen size is the input's (the drawable's pixels).

#include <glm/glm.hpp>

#include "platform/core/reflection.hpp"

namespace glide::platform {

/// A ray from a point along a unit direction.
struct Ray {
  glm::vec3 origin{0.0F};
  glm::vec3 direction{0.0F, 0.0F, 1.0F};
};

/// A perspective camera. Scene fields: "field_of_view" (vertical, degrees), "near", "far" (the
/// clip distances) and "main" (this camera draws the scene).
class Camera final : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";
  /// The world lists the enabled cameras, so main() is asked every frame without a search.
  static constexpr bool kTrackEnabled = true;
  static void describe(TypeBuilder<Camera>& t);

  /// The scene's main camera: the first enabled camera marked main, else the first enabled
  /// camera (on active objects, in scene order); null when there is none.
  static Camera* main(World& world);

  /// Size of the screen in pixels (the input's screen size; 720 x 1280 when the world has no input).
  [[nodiscard]] glm::ivec2 screen_size() const;
  /// Width over height of the screen.
  [[nodiscard]] float aspect() const;

  /// From world space to the GL eye space (right-handed, looking down -Z): the engine's world is
  /// left-handed, so the depth axis is mirrored here and the picture keeps +X on the right.
  [[nodiscard]] glm::mat4 view_matrix() const;
  /// GL clip space from eye space for a picture of the given aspect.
  [[nodiscard]] glm::mat4 projection_matrix(float aspect_ratio) const;

  /// Screen pixels (x, y, z) to viewport (x / width, y / height, z); z is passed through.
  [[nodiscard]] glm::vec3 screen_to_viewport(const glm::vec3& pixels) const;
  /// Viewport (x, y, z) to screen pixels; z is passed through.
  [[nodiscard]] glm::vec3 viewport_to_screen(const glm::vec3& viewport) const;
  /// The world point seen at viewport (x, y) at depth z in front of the camera.
  [[nodiscard]] glm::vec3 viewport_to_world(const glm::vec3& viewport) const;
  /// The world point seen at screen pixel (x, y) at depth z in front of the camera.
  [[nodiscard]] glm::vec3 screen_to_world(const glm::vec3& pixels) const;
  /// Viewport (x, y) of a world point and its depth in front of the camera as z.
  [[nodiscard]] glm::vec3 world_to_viewport(const glm::vec3& point) const;
  /// Screen pixels (x, y) of a world point and its depth in front of the camera as z.
  [[nodiscard]] glm::vec3 world_to_screen(const glm::vec3& point) const;
  /// The ray from the camera through a screen pixel.
  [[nodiscard]] Ray screen_point_to_ray(const glm::vec2& pixels) const;

  float field_of_view = 60.0F;  ///< vertical, degrees
  float near_plane = 0.3F;
  float far_plane = 1000.0F;
  bool is_main = false;
};

}  // namespace glide::platform
