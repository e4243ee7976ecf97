#pragma once
// Draws one built-in mesh (see mesh_shapes.hpp) at its object's pose, in one colour.

#include <glm/glm.hpp>
#include <string>

#include "platform/core/reflection.hpp"
#include "platform/render/mesh_shapes.hpp"
#include "platform/render/renderer.hpp"

namespace glide::platform {

/// A built-in mesh drawn with a material. Scene fields: "mesh" (box, sphere, capsule, cylinder,
/// plane, wedge), "color", "mesh_scale" and "mesh_offset" (the mesh's own scale and offset inside
/// its object, so a prefab can size a part without scaling the object's children).
class MeshRenderer final : public Renderer {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";
  static void describe(TypeBuilder<MeshRenderer>& t);

  /// Reports an unknown mesh name once, naming the object, then draws a box.
  void awake() override;

  /// The shape drawn; a box when `mesh` names none.
  [[nodiscard]] MeshShape shape() const;
  void set_shape(MeshShape s) { mesh = mesh_shape_name(s); }
  /// From mesh space to world space: the object's pose, then mesh_offset, then mesh_scale.
  [[nodiscard]] glm::mat4 mesh_matrix() const;

  std::string mesh = "box";     ///< scene name of the shape
  glm::vec3 mesh_scale{1.0F};   ///< scale of the mesh inside its object
  glm::vec3 mesh_offset{0.0F};  ///< offset of the mesh inside its object, in the object's units
};

}  // namespace glide::platform
