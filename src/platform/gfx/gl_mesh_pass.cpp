#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/game_object.hpp"
#include "platform/gfx/gl_passes.hpp"
#include "platform/gfx/gl_shaders.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace glide::platform::gl {

namespace {
// A colour this close to opaque draws with the opaque surfaces.
constexpr float kOpaqueAlpha = 0.999F;
// Curved shapes whose bounding sphere spans fewer pixels than this use the coarse cut: at
// that size the facets of the coarse one are a pixel or two.
constexpr float kCoarseBelowPixels = 90.0F;

// The six planes of the view volume (inside: dot(plane.xyz, p) + plane.w >= 0), from the
// combined matrix.
std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<glm::vec4, 6> planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (glm::vec4& p : planes) {
    p /= glm::length(glm::vec3(p));
  }
  return planes;
}

bool outside(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
  for (const glm::vec4& p : planes) {
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) {
      return true;
    }
  }
  return false;
}

bool curved(MeshShape s) {
  return s == MeshShape::Sphere || s == MeshShape::Capsule || s == MeshShape::Cylinder;
}
}  // namespace

MeshPass::~MeshPass() {
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

std::string MeshPass::init(bool gles) {
  if (std::string why = program_.build("mesh", gles, kMeshVertex, kMeshFragment); !why.empty()) {
    return why;
  }
  u_model_ = program_.uniform("u_model");
  u_normal_matrix_ = program_.uniform("u_normal_matrix");
  u_color_ = program_.uniform("u_color");

  // Every built-in shape in one buffer pair; indices are absolute, so no base-vertex draw
  // (which GLES 3.0 lacks) is needed.
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
  for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse}) {
    for (int s = 0; s < kMeshShapeCount; ++s) {
      const MeshData m = build_mesh(static_cast<MeshShape>(s), detail);
      const auto base = static_cast<std::uint16_t>(vertices.size());
      ranges_[static_cast<std::size_t>(detail)][static_cast<std::size_t>(s)] = {indices.size() * sizeof(std::uint16_t),
                                                                                static_cast<GLsizei>(m.indices.size())};
      vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
      for (std::uint16_t i : m.indices) {
        indices.push_back(static_cast<std::uint16_t>(base + i));
      }
    }
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), buffer_offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), buffer_offset(offsetof(MeshVertex, normal)));
  glBindVertexArray(0);
  return {};
}

void MeshPass::draw_item(const Item& item, PassCounts& counts) {
  const glm::mat3 basis(item.model);
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(basis));
  glUniformMatrix4fv(u_model_, 1, GL_FALSE, glm::value_ptr(item.model));
  glUniformMatrix3fv(u_normal_matrix_, 1, GL_FALSE, glm::value_ptr(normal_matrix));
  glUniform4fv(u_color_, 1, glm::value_ptr(item.color));
  // The view mirrors depth, so outward faces wind clockwise on screen; a mirrored object
  // (negative scale) flips that once more.
  glFrontFace(glm::determinant(basis) < 0.0F ? GL_CCW : GL_CW);
  const Range& r = ranges_[static_cast<std::size_t>(item.detail)][static_cast<std::size_t>(item.shape)];
  glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_SHORT, buffer_offset(r.first_byte));
  ++counts.meshes;
  ++counts.draw_calls;
  counts.triangles += r.count / 3;
}

void MeshPass::collect(World& world, const FrameView& view, PassCounts& counts) {
  opaque_.clear();
  blended_.clear();
  const std::array<glm::vec4, 6> planes = frustum_planes(view.view_projection);
  for (MeshRenderer* r : world.find_objects_of_type<MeshRenderer>()) {
    if (!r->enabled()) {
      continue;
    }
    Item item;
    item.model = r->mesh_matrix();
    item.shape = r->shape();
    const glm::vec3 centre(item.model[3]);
    const float scale = std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                                  glm::length(glm::vec3(item.model[2]))});
    const float radius = mesh_bounding_radius(item.shape) * scale;
    if (outside(planes, centre, radius)) {
      ++counts.culled;
      continue;
    }
    item.depth = glm::dot(centre - view.camera, view.forward);
    const float on_screen = 2.0F * radius * view.pixels_per_unit / std::max(item.depth, 1e-3F);
    item.detail = curved(item.shape) && item.depth > radius && on_screen < kCoarseBelowPixels ? MeshDetail::Coarse
                                                                                              : MeshDetail::Full;
    item.color = r->color();
    (item.color.a < kOpaqueAlpha ? blended_ : opaque_).push_back(item);
  }
  // Near first: hidden fragments then fail the depth test before shading, which is most of the
  // cost on a software rasteriser.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
  std::sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

void MeshPass::begin(const FrameView& view) {
  program_.use();
  glUniformMatrix4fv(program_.uniform("u_view_projection"), 1, GL_FALSE, glm::value_ptr(view.view_projection));
  glUniform3fv(program_.uniform("u_camera"), 1, glm::value_ptr(view.camera));
  glUniform3fv(program_.uniform("u_light_dir"), 1, glm::value_ptr(view.light_dir));
  glUniform3fv(program_.uniform("u_light_color"), 1, glm::value_ptr(view.light_color));
  glUniform3fv(program_.uniform("u_ambient"), 1, glm::value_ptr(view.ambient));
  glUniform4fv(program_.uniform("u_fog_color"), 1, glm::value_ptr(view.fog_color));
  glUniform3fv(program_.uniform("u_fog"), 1, glm::value_ptr(view.fog));
  glBindVertexArray(vao_);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
}

void MeshPass::draw_opaque(const FrameView& view, PassCounts& counts) {
  if (opaque_.empty()) {
    return;
  }
  begin(view);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  for (const Item& item : opaque_) {
    draw_item(item, counts);
  }
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

void MeshPass::draw_blended(const FrameView& view, PassCounts& counts) {
  if (blended_.empty()) {
    return;
  }
  begin(view);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Item& item : blended_) {
    draw_item(item, counts);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

}  // namespace glide::platform::gl
