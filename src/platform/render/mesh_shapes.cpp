#include "platform/render/mesh_shapes.hpp"

#include <array>
#include <cassert>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace glide::platform {

namespace {

constexpr std::array<const char*, kMeshShapeCount> kNames = {"box", "sphere", "capsule", "cylinder", "plane", "wedge"};

// Enough segments for a smooth silhouette at phone resolutions, few enough for a software GPU.
constexpr int kFullSegments = 24;
constexpr int kFullRings = 16;

class Builder {
 public:
  explicit Builder(MeshDetail detail)
      : segments_(detail == MeshDetail::Full ? kFullSegments : kFullSegments / 2),
        rings_(detail == MeshDetail::Full ? kFullRings : kFullRings / 2) {}
  [[nodiscard]] int segments() const { return segments_; }
  [[nodiscard]] int rings() const { return rings_; }
  // A point on the unit circle in XZ, `segment` steps from +Z toward +X.
  [[nodiscard]] glm::vec3 around(int segment) const {
    const float a = glm::two_pi<float>() * static_cast<float>(segment) / static_cast<float>(segments_);
    return {std::sin(a), 0.0F, std::cos(a)};
  }

  std::uint16_t vertex(const glm::vec3& p, const glm::vec3& n) {
    assert(data_.vertices.size() < 65535 && "built-in meshes use 16-bit indices");
    data_.vertices.push_back({p, n});
    return static_cast<std::uint16_t>(data_.vertices.size() - 1);
  }
  void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    data_.indices.insert(data_.indices.end(), {a, b, c});
  }
  // A flat quad a-b-c-d, counter-clockwise seen from the side its normal points to.
  void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const std::uint16_t i = vertex(a, n);
    vertex(b, n);
    vertex(c, n);
    vertex(d, n);
    triangle(i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2));
    triangle(i, static_cast<std::uint16_t>(i + 2), static_cast<std::uint16_t>(i + 3));
  }
  void flat_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const std::uint16_t i = vertex(a, n);
    vertex(b, n);
    vertex(c, n);
    triangle(i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2));
  }
  MeshData take() { return std::move(data_); }

  // A flat disc of radius 0.5 at height y, facing up or down.
  void disc(float y, bool up) {
    const glm::vec3 n(0.0F, up ? 1.0F : -1.0F, 0.0F);
    const std::uint16_t centre = vertex({0.0F, y, 0.0F}, n);
    for (int s = 0; s <= segments_; ++s) {
      vertex(around(s) * 0.5F + glm::vec3(0.0F, y, 0.0F), n);
    }
    for (int s = 0; s < segments_; ++s) {
      const auto a = static_cast<std::uint16_t>(centre + 1 + s);
      const auto c = static_cast<std::uint16_t>(a + 1);
      // Segments turn clockwise seen from above, so the top winds centre, this, next.
      if (up) {
        triangle(centre, a, c);
      } else {
        triangle(centre, c, a);
      }
    }
  }

  // A grid of rings x (segments + 1) vertices from `point(ring, segment)`, smooth normals;
  // rings run from the top down, segments turn from +Z toward +X.
  template <class F>
  void lathe(int rings, F&& point) {
    const auto base = static_cast<int>(data_.vertices.size());
    for (int r = 0; r <= rings; ++r) {
      for (int s = 0; s <= segments_; ++s) {
        auto [p, n] = point(r, s);
        vertex(p, n);
      }
    }
    const int row = segments_ + 1;
    for (int r = 0; r < rings; ++r) {
      for (int s = 0; s < segments_; ++s) {
        const auto a = static_cast<std::uint16_t>(base + r * row + s);
        const auto b = static_cast<std::uint16_t>(a + row);
        const auto c = static_cast<std::uint16_t>(b + 1);
        const auto d = static_cast<std::uint16_t>(a + 1);
        // Rings go down and segments turn +Z toward +X (clockwise seen from above): this order
        // faces outward.
        triangle(a, b, c);
        triangle(a, c, d);
      }
    }
  }

 private:
  MeshData data_;
  int segments_ = kFullSegments;
  int rings_ = kFullRings;
};

MeshData box() {
  Builder b(MeshDetail::Full);
  const float h = 0.5F;
  b.quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +Z
  b.quad({h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -Z
  b.quad({h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +X
  b.quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -X
  b.quad({-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +Y
  b.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -Y
  return b.take();
}

MeshData sphere(MeshDetail detail) {
  Builder b(detail);
  const int rings = b.rings();
  b.lathe(rings, [&b, rings](int r, int s) {
    const float theta = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
    const glm::vec3 n = b.around(s) * std::sin(theta) + glm::vec3(0.0F, std::cos(theta), 0.0F);
    return std::pair{n * 0.5F, n};
  });
  return b.take();
}

MeshData capsule(MeshDetail detail) {
  Builder b(detail);
  // Two hemispheres of radius 0.5 whose centres sit 0.5 above and below the middle, joined by
  // the straight side: an even number of rings so that the equator ring splits into two.
  const int rings = b.rings();
  const int half = rings / 2;
  b.lathe(rings + 1, [&b, rings, half](int r, int s) {
    const int ring = r <= half ? r : r - 1;
    const float theta = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
    const glm::vec3 n = b.around(s) * std::sin(theta) + glm::vec3(0.0F, std::cos(theta), 0.0F);
    const float centre = r <= half ? 0.5F : -0.5F;
    return std::pair{n * 0.5F + glm::vec3(0.0F, centre, 0.0F), n};
  });
  return b.take();
}

MeshData cylinder(MeshDetail detail) {
  Builder b(detail);
  b.lathe(1, [&b](int r, int s) {
    const glm::vec3 n = b.around(s);
    return std::pair{n * 0.5F + glm::vec3(0.0F, r == 0 ? 1.0F : -1.0F, 0.0F), n};
  });
  b.disc(1.0F, true);
  b.disc(-1.0F, false);
  return b.take();
}

MeshData plane() {
  Builder b(MeshDetail::Full);
  const float h = 0.5F;
  b.quad({-h, 0.0F, h}, {h, 0.0F, h}, {h, 0.0F, -h}, {-h, 0.0F, -h});
  return b.take();
}

MeshData wedge() {
  Builder b(MeshDetail::Full);
  const float h = 0.5F;
  b.quad({h, -h, -h}, {-h, -h, -h}, {-h, h, h}, {h, h, h});    // slope, facing up and back
  b.quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // back wall at +Z
  b.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // floor
  b.flat_triangle({h, -h, -h}, {h, h, h}, {h, -h, h});         // +X side
  b.flat_triangle({-h, -h, -h}, {-h, -h, h}, {-h, h, h});      // -X side
  return b.take();
}

}  // namespace

std::optional<MeshShape> mesh_shape_from_name(std::string_view name) {
  for (int i = 0; i < kMeshShapeCount; ++i) {
    if (name == kNames[static_cast<std::size_t>(i)]) {
      return static_cast<MeshShape>(i);
    }
  }
  return std::nullopt;
}

const char* mesh_shape_name(MeshShape shape) {
  return kNames[static_cast<std::size_t>(shape)];
}

MeshData build_mesh(MeshShape shape, MeshDetail detail) {
  switch (shape) {
    case MeshShape::Box:
      return box();
    case MeshShape::Sphere:
      return sphere(detail);
    case MeshShape::Capsule:
      return capsule(detail);
    case MeshShape::Cylinder:
      return cylinder(detail);
    case MeshShape::Plane:
      return plane();
    case MeshShape::Wedge:
      return wedge();
  }
  return box();
}

float mesh_bounding_radius(MeshShape shape) {
  switch (shape) {
    case MeshShape::Sphere:
      return 0.5F;
    case MeshShape::Capsule:
      return 1.0F;
    case MeshShape::Cylinder:
      return std::sqrt(0.25F + 1.0F);
    case MeshShape::Plane:
      return std::sqrt(0.5F);
    case MeshShape::Box:
    case MeshShape::Wedge:
      break;
  }
  return std::sqrt(0.75F);
}

}  // namespace glide::platform
