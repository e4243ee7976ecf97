/*
 * Picks a world's main camera, builds its view and projection matrices, and maps points between
 * screen pixels, viewport and world. Viewport coordinates run from 0 to 1 across the picture, with
 * z holding the depth along the camera's forward axis. The screen conversions go through the
 * viewport ones, and these share half_extent, so both directions agree on field of view and
 * aspect.
 */
#include "platform/render/camera.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/reflection_impl.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_state.hpp"

namespace glide::platform {

namespace {

// Half the visible extent at depth 1 along each axis.
glm::vec2 half_extent(float fov_degrees, float aspect) {
  // The clamp keeps the tangent finite and above zero. At 90 degrees it is 1, so an aspect of 0.5
  // gives (0.5, 1).
  const float tan_half = std::tan(glm::radians(std::clamp(fov_degrees, 1.0F, 179.0F)) * 0.5F);
  return {tan_half * aspect, tan_half};
}

}  // namespace

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("field_of_view", &Camera::field_of_view, {1, 179});  // vertical, degrees
  t.field("near", &Camera::near_plane, {1e-4, 1e4});
  t.field("far", &Camera::far_plane, {1e-3, 1e6});
  t.field("main", &Camera::is_main);
}

Camera* Camera::main(World& world) {
  Camera* first = nullptr;
  for (Component* component : world.enabled_of_type<Camera>()) {
    auto* c = static_cast<Camera*>(component);
    if (c->game_object().marked_for_destruction()) {
      continue;
    }
    if (c->is_main) {
      return c;
    }
    // Remembered as the fallback when no enabled camera is flagged as main.
    if (first == nullptr) {
      first = c;
    }
  }
  return first;
}

glm::ivec2 Camera::screen_size() const {
  const InputState* input = InputState::of(world());
  const glm::ivec2 size = input != nullptr ? input->screen_size() : glm::ivec2(720, 1280);
  // At least one pixel per axis, because aspect() and screen_to_viewport() divide by this size.
  return glm::max(size, glm::ivec2(1));
}

float Camera::aspect() const {
  const glm::vec2 s(screen_size());
  return s.x / s.y;
}

glm::mat4 Camera::view_matrix() const {
  // Built from position and rotation alone, so the object's scale does not stretch the view.
  const glm::mat4 camera_to_world =
      glm::translate(glm::mat4(1.0F), transform().world_position()) * glm::mat4_cast(transform().world_rotation());
  // Camera space looks along +Z; GL's eye space looks along -Z. Mirroring Z keeps +X on the right.
  return glm::scale(glm::mat4(1.0F), glm::vec3(1.0F, 1.0F, -1.0F)) * glm::inverse(camera_to_world);
}

glm::mat4 Camera::projection_matrix(float aspect_ratio) const {
  const float near_clip = std::max(near_plane, 1e-4F);
  // Keeps far beyond near even when the fields are equal or swapped; otherwise the projection
  // would divide by zero or invert depth.
  const float far_clip = std::max(far_plane, near_clip * 1.001F);
  return glm::perspective(glm::radians(std::clamp(field_of_view, 1.0F, 179.0F)), aspect_ratio, near_clip, far_clip);
}

glm::vec3 Camera::screen_to_viewport(const glm::vec3& pixels) const {
  const glm::vec2 s(screen_size());
  return {pixels.x / s.x, pixels.y / s.y, pixels.z};
}

glm::vec3 Camera::viewport_to_screen(const glm::vec3& viewport) const {
  const glm::vec2 s(screen_size());
  return {viewport.x * s.x, viewport.y * s.y, viewport.z};
}

glm::vec3 Camera::viewport_to_world(const glm::vec3& viewport) const {
  const glm::vec2 h = half_extent(field_of_view, aspect());
  // Moves 0..1 to -1..1, then widens with depth. With half extents (0.5, 1), viewport (1, 0.5, 10)
  // becomes local (5, 0, 10).
  const glm::vec3 local((viewport.x * 2.0F - 1.0F) * h.x * viewport.z, (viewport.y * 2.0F - 1.0F) * h.y * viewport.z,
                        viewport.z);
  return transform().world_position() + transform().world_rotation() * local;
}

glm::vec3 Camera::screen_to_world(const glm::vec3& pixels) const {
  return viewport_to_world(screen_to_viewport(pixels));
}

glm::vec3 Camera::world_to_viewport(const glm::vec3& point) const {
  const glm::vec3 local = glm::inverse(transform().world_rotation()) * (point - transform().world_position());
  const glm::vec2 h = half_extent(field_of_view, aspect());
  if (std::abs(local.z) < 1e-6F) {
    // In the camera's own plane: no finite picture point; report the centre at depth 0.
    return {0.5F, 0.5F, 0.0F};
  }
  // Inverse of viewport_to_world: local (5, 0, 10) returns to (1, 0.5, 10). A point behind the
  // camera gets a negative z and mirrored x and y, so callers must check z before using the
  // position.
  return {(local.x / (local.z * h.x) + 1.0F) * 0.5F, (local.y / (local.z * h.y) + 1.0F) * 0.5F, local.z};
}

glm::vec3 Camera::world_to_screen(const glm::vec3& point) const {
  return viewport_to_screen(world_to_viewport(point));
}

Ray Camera::screen_point_to_ray(const glm::vec2& pixels) const {
  const glm::vec3 origin = transform().world_position();
  // Any positive depth gives the same direction; at depth 0 the point would be the origin itself
  // and normalizing would divide by zero.
  const glm::vec3 far_point = screen_to_world(glm::vec3(pixels, 1.0F));
  return {origin, glm::normalize(far_point - origin)};
}

}  // namespace glide::platform
