/*
 * Ties a mesh name to a built-in shape: an unknown name fails the field check, is warned about in
 * awake and falls back to a box in shape, while mesh_matrix places the mesh in the world.
 */
#include "platform/render/mesh_renderer.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh);
  t.check("mesh", [](const nlohmann::json& v) -> Result<void> {
    if (!mesh_shape_from_name(v.get<std::string>())) {
      return fail("unknown mesh '" + v.get<std::string>() + "' (box, sphere, capsule, cylinder, plane, wedge)");
    }
    return {};
  });
  t.field("color", &MeshRenderer::authored_color_, {0, 1});
  t.field("mesh_scale", &MeshRenderer::mesh_scale, {-1e4, 1e4});
  t.field("mesh_offset", &MeshRenderer::mesh_offset, {-1e5, 1e5});
}

void MeshRenderer::awake() {
  if (!mesh_shape_from_name(mesh)) {
    world().log().warning("object '" + game_object().name() + "': MeshRenderer.mesh: unknown mesh '" + mesh +
                          "', drawing a box");
  }
}

MeshShape MeshRenderer::shape() const {
  return mesh_shape_from_name(mesh).value_or(MeshShape::Box);
}

glm::mat4 MeshRenderer::mesh_matrix() const {
  // Vertices are scaled first, then shifted, so mesh_scale leaves mesh_offset alone: x = 0.5 with
  // scale 2 and offset 1 becomes 2 before the object's pose applies.
  return glm::scale(glm::translate(transform().world_matrix(), mesh_offset), mesh_scale);
}

}  // namespace glide::platform
