/*
 * Draws the world's mesh renderers with instancing. init() packs the built-in shapes into one
 * vertex and one index buffer. Each frame collect() culls, picks a detail, sorts and uploads one
 * Instance per surviving renderer, opaque ones first, and leaves two lists of runs that point into
 * that upload. draw_opaque() and draw_blended() then issue one instanced draw per run. init() must
 * have succeeded before collect(), and collect() must precede both draws, which use whatever it
 * last left.
 */
#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <map>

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
// Instance attributes start after position and normal.
constexpr GLuint kFirstInstanceAttribute = 2;

// The six planes of the view volume (inside: dot(plane.xyz, p) + plane.w >= 0), from the
// combined matrix.
std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
  // glm stores columns, so m[c][r] has to be gathered across columns to get a row. A point is
  // inside when -w <= x <= w in clip space, and likewise for y and z, which gives row3 + row0 and
  // row3 - row0 as the first pair.
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<glm::vec4, 6> planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (glm::vec4& p : planes) {
    // Dividing by the length of the normal turns the plane equation into a distance in world
    // units, which outside() needs to compare it with a radius.
    p /= glm::length(glm::vec3(p));
  }
  return planes;
}

// Tests a sphere against one plane at a time. A sphere near a corner of the view can lie outside
// it and still pass, which only costs a draw.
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

// Group numbers: shape, then detail, then mirrored (a negative-scale object winds the other way).
int group_of(MeshShape shape, MeshDetail detail, bool mirrored) {
  // Shape 2, detail 1, mirrored gives (2 * 2 + 1) * 2 + 1 = 11. The three functions below undo it:
  // 11 / 4 = 2, (11 / 2) % 2 = 1, 11 % 2 = 1. This holds while a detail is 0 or 1, so a third one
  // means changing all four functions and ranges_.
  return (static_cast<int>(shape) * 2 + static_cast<int>(detail)) * 2 + (mirrored ? 1 : 0);
}
MeshShape shape_of(int group) {
  return static_cast<MeshShape>(group / 4);
}
MeshDetail detail_of(int group) {
  return static_cast<MeshDetail>((group / 2) % 2);
}
bool mirrored_of(int group) {
  return group % 2 == 1;
}

}  // namespace

MeshPass::~MeshPass() {
  // GL ignores the name 0, so a pass whose init() failed or never ran can be destroyed too.
  // Otherwise the context that made the objects must be current.
  glDeleteBuffers(1, &instances_);
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

Result<void> MeshPass::init(bool gles) {
  if (Result<void> built = program_.build("mesh", gles, kMeshVertex, kMeshFragment); !built.ok()) {
    return built;
  }
  // Every built-in shape in one buffer pair; indices are absolute, so no base-vertex draw
  // (which GLES 3.0 lacks) is needed.
  std::vector<MeshVertex> vertices;
  // With 16-bit indices, all shapes at both details together may have at most 65536 vertices;
  // beyond that the casts below wrap and triangles join the wrong corners.
  std::vector<std::uint16_t> indices;
  for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse}) {
    for (int s = 0; s < kMeshShapeCount; ++s) {
      const MeshData m = build_mesh(static_cast<MeshShape>(s), detail);
      const auto base = static_cast<std::uint16_t>(vertices.size());
      // Recorded before this shape's indices are appended, so it marks their start. It is in bytes
      // because the draw call takes a byte offset: after 36 indices the next shape starts at 72.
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
  // The vertex array object remembers the index buffer, so this bind must happen while vao_ is
  // bound; begin() then needs to bind only vao_.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), buffer_offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), buffer_offset(offsetof(MeshVertex, normal)));
  glGenBuffers(1, &instances_);
  // Eight slots, 2 to 9: four columns of the model matrix, three of the normal matrix and the
  // colour. Divisor 1 advances them once per instance instead of once per vertex. Their pointers
  // are left to draw_runs(), as they differ for each run.
  for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return {};
}

// Joins neighbours of equal group. `first` is where items[0] sits in the uploaded buffer: groups
// 4, 4, 8 with first = 10 become a run of 2 at 10 and a run of 1 at 12.
void MeshPass::make_runs(const std::vector<Item>& items, std::size_t first, std::vector<Run>& out) {
  out.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!out.empty() && out.back().group == items[i].group) {
      ++out.back().count;
    } else {
      out.push_back({first + i, 1, items[i].group});
    }
  }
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
    const glm::mat4 model = r->mesh_matrix();
    const MeshShape shape = r->shape();
    const glm::vec3 centre(model[3]);
    // The longest column is the largest axis scale, so the sphere still encloses an unevenly
    // scaled shape: scales 1, 3, 2 with a bounding radius of 0.5 give 1.5.
    const float scale = std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    const float radius = mesh_bounding_radius(shape) * scale;
    if (outside(planes, centre, radius)) {
      ++counts.culled;
      continue;
    }
    item.depth = glm::dot(centre - view.camera, view.forward);
    // Diameter in pixels. Radius 0.5 at 1000 pixels per unit covers 50 pixels at depth 20, so a
    // curved shape goes Coarse, but 100 at depth 10, so it stays Full. The floor on depth avoids
    // dividing by zero or by the negative depth of a centre behind the camera.
    const float on_screen = 2.0F * radius * view.pixels_per_unit / std::max(item.depth, 1e-3F);
    const MeshDetail detail =
        curved(shape) && item.depth > radius && on_screen < kCoarseBelowPixels ? MeshDetail::Coarse : MeshDetail::Full;
    const glm::mat3 basis(model);
    // A negative determinant means an odd number of flipped axes, which reverses the winding. The
    // inverse transpose below keeps normals perpendicular to their surfaces under uneven scale.
    item.group = group_of(shape, detail, glm::determinant(basis) < 0.0F);
    item.instance = {model, glm::transpose(glm::inverse(basis)), r->color()};
    (item.instance.color.a < kOpaqueAlpha ? blended_ : opaque_).push_back(item);
  }
  // Opaque: near first, so hidden fragments fail the depth test before shading; then each
  // shape's instances together, groups ordered by their nearest member.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
  std::map<int, int> first_seen;
  for (Item& item : opaque_) {
    // emplace() leaves an existing entry alone and returns it, so a group keeps the number of its
    // nearest item: groups 8, 4, 8 get orders 0, 1, 0 and end up as 8, 8, 4.
    item.group_order = first_seen.emplace(item.group, static_cast<int>(first_seen.size())).first->second;
  }
  // Must be stable, or the near-first order inside each group would be lost.
  std::stable_sort(opaque_.begin(), opaque_.end(),
                   [](const Item& a, const Item& b) { return a.group_order < b.group_order; });
  // See-through: strictly far to near, so runs only join neighbours of one shape.
  std::sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

  make_runs(opaque_, 0, opaque_runs_);
  // Blended instances follow the opaque ones in upload_, hence the offset; the two loops below
  // must keep that order.
  make_runs(blended_, opaque_.size(), blended_runs_);
  upload_.clear();
  for (const Item& item : opaque_) {
    upload_.push_back(item.instance);
  }
  for (const Item& item : blended_) {
    upload_.push_back(item.instance);
  }
  if (!upload_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(),
                 GL_STREAM_DRAW);
  }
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
  // glVertexAttribPointer captures the buffer bound at the time of the call, so draw_runs() relies
  // on this bind.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
}

// Needs the state set by begin(), and leaves depth writes and blending to its caller.
void MeshPass::draw_runs(const std::vector<Run>& runs, PassCounts& counts) {
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  for (const Run& run : runs) {
    // GLES 3.0 has no base instance: point the instance attributes at the run instead.
    const std::size_t base = run.first * sizeof(Instance);
    // A matrix attribute takes one slot per column, each a column further into the Instance.
    for (GLuint c = 0; c < 4; ++c) {
      glVertexAttribPointer(kFirstInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                            buffer_offset(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
    }
    for (GLuint c = 0; c < 3; ++c) {
      glVertexAttribPointer(kFirstInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                            buffer_offset(base + offsetof(Instance, normal) + c * sizeof(glm::vec3)));
    }
    glVertexAttribPointer(kFirstInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, stride,
                          buffer_offset(base + offsetof(Instance, color)));
    // The view mirrors depth, so outward faces wind clockwise on screen; a mirrored object
    // flips that once more.
    glFrontFace(mirrored_of(run.group) ? GL_CCW : GL_CW);
    const Range& r =
        ranges_[static_cast<std::size_t>(detail_of(run.group))][static_cast<std::size_t>(shape_of(run.group))];
    glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_SHORT, buffer_offset(r.first_byte), run.count);
    counts.meshes += run.count;
    counts.triangles += r.count / 3 * run.count;
    ++counts.draw_calls;
  }
  // Back to GL's default winding, so the mirrored view does not affect later draws.
  glFrontFace(GL_CCW);
}

void MeshPass::draw_opaque(const FrameView& view, PassCounts& counts) {
  if (opaque_runs_.empty()) {
    return;
  }
  begin(view);
  // Opaque surfaces write depth, which the see-through ones are later tested against.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  draw_runs(opaque_runs_, counts);
  glBindVertexArray(0);
}

void MeshPass::draw_blended(const FrameView& view, PassCounts& counts) {
  if (blended_runs_.empty()) {
    return;
  }
  begin(view);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE for the source so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
  // = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // See-through surfaces are still hidden by nearer opaque ones but write no depth, so they cannot
  // hide one another.
  glDepthMask(GL_FALSE);
  draw_runs(blended_runs_, counts);
  // glClear obeys the depth mask, so leaving it off would keep a later clear from resetting depth.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace glide::platform::gl
