#pragma once
// The built-in meshes that MeshRenderer draws, as plain triangle lists (no GL), so that the
// renderer can upload them and tests can check them.
//
// Sizes, in the object's own units, all centred on the origin:
//   box       1 x 1 x 1
//   sphere    diameter 1
//   capsule   diameter 1, height 2 along Y (hemispherical ends)
//   cylinder  diameter 1, height 2 along Y (capped)
//   plane     1 x 1 in XZ, facing +Y (seen from above only)
//   wedge     a ramp in the 1 x 1 x 1 box: the floor at y = -0.5, the slope rising from the
//             front-bottom edge at z = -0.5 to the full height at z = +0.5, a vertical back face
//             there; riding along +Z goes up the slope.
// Triangles wind counter-clockwise seen from outside ((b - a) x (c - a) points outward).

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace glide::platform {

/// The shapes a mesh renderer can draw.
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Wedge };

/// Number of shapes in MeshShape.
inline constexpr int kMeshShapeCount = 6;

/// The shape a scene name stands for ("box", "sphere", ...), none when unknown.
std::optional<MeshShape> mesh_shape_from_name(std::string_view name);
/// The scene name of a shape.
const char* mesh_shape_name(MeshShape shape);

/// One corner of a triangle.
struct MeshVertex {
  glm::vec3 position{0.0F};
  glm::vec3 normal{0.0F, 1.0F, 0.0F};
};

/// An indexed triangle list.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  ///< three per triangle
};

/// How finely curved shapes are cut: Full near the camera, Coarse where they are small on
/// screen (half the segments around, half the rings). Flat shapes are the same at both.
enum class MeshDetail { Full, Coarse };

/// Builds the triangles of a shape.
MeshData build_mesh(MeshShape shape, MeshDetail detail = MeshDetail::Full);
/// Radius of the sphere about the origin that holds the whole shape.
float mesh_bounding_radius(MeshShape shape);

}  // namespace glide::platform
