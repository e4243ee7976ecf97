/*
 * Checks the built-in meshes against a table of names and bounds. Most tests walk that table,
 * build each shape and examine its vertices and indices, at both levels of detail where the level
 * matters. Together they fix the size, the winding, the normals and the saving from coarse meshes,
 * so a new shape needs a row in the table to be covered.
 */
#include "platform/render/mesh_shapes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace glide::platform {
namespace {

struct ShapeCase {
  MeshShape shape;
  const char* name;
  glm::vec3 min;
  glm::vec3 max;
};

// Capsule and cylinder are 2 high and 1 wide, and the plane has no thickness and lies at y = 0.
const ShapeCase kShapes[] = {
    {MeshShape::Box, "box", {-0.5F, -0.5F, -0.5F}, {0.5F, 0.5F, 0.5F}},
    {MeshShape::Sphere, "sphere", {-0.5F, -0.5F, -0.5F}, {0.5F, 0.5F, 0.5F}},
    {MeshShape::Capsule, "capsule", {-0.5F, -1.0F, -0.5F}, {0.5F, 1.0F, 0.5F}},
    {MeshShape::Cylinder, "cylinder", {-0.5F, -1.0F, -0.5F}, {0.5F, 1.0F, 0.5F}},
    {MeshShape::Plane, "plane", {-0.5F, 0.0F, -0.5F}, {0.5F, 0.0F, 0.5F}},
    {MeshShape::Wedge, "wedge", {-0.5F, -0.5F, -0.5F}, {0.5F, 0.5F, 0.5F}},
};

TEST(MeshShapes, NamesRoundTrip) {
  for (const ShapeCase& c : kShapes) {
    EXPECT_EQ(mesh_shape_from_name(c.name), c.shape);
    EXPECT_EQ(std::string(mesh_shape_name(c.shape)), c.name);
  }
  // Lookup is case-sensitive, and an unknown or empty name gives an empty result rather than a
  // default shape.
  EXPECT_FALSE(mesh_shape_from_name("Box"));
  EXPECT_FALSE(mesh_shape_from_name("cube"));
  EXPECT_FALSE(mesh_shape_from_name(""));
}

const MeshDetail kDetails[] = {MeshDetail::Full, MeshDetail::Coarse};

TEST(MeshShapes, FillTheirDocumentedBoundsAtEveryDetail) {
  for (const MeshDetail detail : kDetails) {
    for (const ShapeCase& c : kShapes) {
      const MeshData m = build_mesh(c.shape, detail);
      ASSERT_FALSE(m.vertices.empty()) << c.name;
      // Starts inverted, so the first vertex replaces both limits.
      glm::vec3 lo(1e9F);
      glm::vec3 hi(-1e9F);
      for (const MeshVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0F, 1e-4F) << c.name;
        // The radius must reach the farthest vertex, not just the largest half extent: a box
        // corner is sqrt(0.75), about 0.866, from the origin.
        EXPECT_LE(glm::length(v.position), mesh_bounding_radius(c.shape) + 1e-5F) << c.name;
      }
      for (int axis = 0; axis < 3; ++axis) {
        // Coarse curves must also put vertices at their extremes, or they would fall short of the
        // bounds.
        EXPECT_NEAR(lo[axis], c.min[axis], 1e-4F) << c.name << " axis " << axis;
        EXPECT_NEAR(hi[axis], c.max[axis], 1e-4F) << c.name << " axis " << axis;
      }
    }
  }
}

// Culling and lighting both rely on this: each triangle winds counter-clockwise seen from
// outside, and its corners' normals lean the same way.
TEST(MeshShapes, TrianglesFaceOutwardAtEveryDetail) {
  for (const MeshDetail detail : kDetails) {
    for (const ShapeCase& c : kShapes) {
      const MeshData m = build_mesh(c.shape, detail);
      // Whole triangles only, which keeps i + 2 inside the index list in the loop below.
      ASSERT_EQ(m.indices.size() % 3, 0U) << c.name;
      glm::vec3 centre(0.0F);  // the mean of the corners lies inside a convex solid
      for (const MeshVertex& v : m.vertices) {
        centre += v.position / static_cast<float>(m.vertices.size());
      }
      int faces = 0;
      for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i + 2], m.vertices.size()) << c.name;
        ASSERT_LT(m.indices[i + 1], m.vertices.size()) << c.name;
        ASSERT_LT(m.indices[i], m.vertices.size()) << c.name;
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& d = m.vertices[m.indices[i + 2]];
        // Swapping two corners flips this vector, so a wrongly wound triangle fails the checks
        // below. Its length is twice the triangle's area, hence near zero for a collapsed one.
        const glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
        if (glm::length(n) < 1e-7F) {
          continue;  // the collapsed corners at a pole
        }
        ++faces;
        const glm::vec3 mid = (a.position + b.position + d.position) / 3.0F;
        EXPECT_GT(glm::dot(n, a.normal + b.normal + d.normal), 0.0F) << c.name << " triangle " << i / 3;
        if (c.shape != MeshShape::Plane) {
          // Every built-in solid is convex, so outward is away from its centre.
          EXPECT_GT(glm::dot(n, mid - centre), 0.0F) << c.name << " triangle " << i / 3;
        } else {
          // For a flat mesh, mid - centre lies in the plane and its dot product with n is 0, so
          // facing up is tested instead.
          EXPECT_GT(n.y, 0.0F);
        }
      }
      // Fails a mesh whose triangles were all skipped as collapsed, which would otherwise pass
      // unchecked.
      EXPECT_GT(faces, 0) << c.name;
    }
  }
}

TEST(MeshShapes, CoarseCurvesHaveFewerTrianglesAndFlatShapesAreTheSame) {
  for (const ShapeCase& c : kShapes) {
    const std::size_t full = build_mesh(c.shape, MeshDetail::Full).indices.size();
    const std::size_t coarse = build_mesh(c.shape, MeshDetail::Coarse).indices.size();
    const bool curved = c.shape == MeshShape::Sphere || c.shape == MeshShape::Capsule || c.shape == MeshShape::Cylinder;
    if (curved) {
      // Index counts stand in for triangle counts, three to one, so coarse may have at most half
      // the triangles.
      EXPECT_LE(coarse * 2, full) << c.name;
    } else {
      EXPECT_EQ(coarse, full) << c.name;
    }
  }
}

TEST(MeshShapes, TheWedgeRisesAlongPlusZ) {
  const MeshData m = build_mesh(MeshShape::Wedge);
  for (const MeshVertex& v : m.vertices) {
    // Under the slope everywhere: height grows from 0 at the front (z = -0.5) to 1 at the back.
    EXPECT_LE(v.position.y + 0.5F, v.position.z + 0.5F + 1e-5F);
  }
}

}  // namespace
}  // namespace glide::platform
