/*
 * Turns the particles of all enabled effects into world-space triangles on the CPU and draws them
 * in one call. init() builds the program and the vertex layout once; draw() then refills vertices_
 * from the world each frame, uploads it and sets the GL state it depends on. The float order
 * written in draw() must match the attribute layout set in init().
 */
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gfx/gl_passes.hpp"
#include "platform/gfx/gl_shaders.hpp"
#include "platform/render/particle_effect.hpp"

namespace glide::platform::gl {

namespace {
constexpr int kFloatsPerVertex = 7;  // position, colour
constexpr int kVerticesPerFlake = 6;
}  // namespace

ParticlePass::~ParticlePass() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

Result<void> ParticlePass::init(bool gles) {
  if (Result<void> built = program_.build("confetti", gles, kFlatVertex, kFlatFragment); !built.ok()) {
    return built;
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  // The vertex array object stores these pointers together with vbo_, so draw() can replace the
  // buffer's contents without setting them again.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, buffer_offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, buffer_offset(3 * sizeof(float)));
  glBindVertexArray(0);
  return {};
}

void ParticlePass::draw(World& world, const FrameView& view, PassCounts& counts) {
  // Clearing keeps the capacity, so a steady number of flakes soon needs no new allocation.
  vertices_.clear();
  int flakes = 0;
  for (ParticleEffect* fx : world.find_objects_of_type<ParticleEffect>()) {
    if (!fx->enabled()) {
      continue;
    }
    for (const Particle& p : fx->particles()) {
      const float s = p.drawn_size();
      if (s <= 0.0F) {
        continue;
      }
      const glm::mat3 r = glm::mat3_cast(p.rotation);
      // The rotation's first two columns are the flake's own axes in the world, and the third is
      // its normal. The corners lie s to either side of the centre, so a size of 0.1 draws a
      // square 0.2 wide.
      const glm::vec3 u = r[0] * s;
      const glm::vec3 v = r[1] * s;
      // A flake glints as it turns to face the camera and dulls edge-on.
      const glm::vec3 to_eye = glm::normalize(view.camera - p.position + glm::vec3(0.0F, 1e-4F, 0.0F));
      // Runs from 0.68 edge-on to 1.0 facing the camera. The absolute value lights both sides
      // alike.
      const float shade = 0.68F + 0.32F * std::abs(glm::dot(r[2], to_eye));
      const glm::vec4 c(glm::vec3(p.color) * shade, p.color.a);
      // Two triangles sharing the diagonal from -u - v to +u + v.
      const glm::vec3 corners[kVerticesPerFlake] = {p.position - u - v, p.position + u - v, p.position + u + v,
                                                    p.position - u - v, p.position + u + v, p.position - u + v};
      for (const glm::vec3& corner : corners) {
        vertices_.insert(vertices_.end(), {corner.x, corner.y, corner.z, c.r, c.g, c.b, c.a});
      }
      ++flakes;
    }
  }
  // With nothing to draw, GL state and counts stay untouched.
  if (flakes == 0) {
    return;
  }
  program_.use();
  glUniformMatrix4fv(program_.uniform("u_view_projection"), 1, GL_FALSE, glm::value_ptr(view.view_projection));
  glUniform3fv(program_.uniform("u_camera"), 1, glm::value_ptr(view.camera));
  glUniform4fv(program_.uniform("u_fog_color"), 1, glm::value_ptr(view.fog_color));
  glUniform3fv(program_.uniform("u_fog"), 1, glm::value_ptr(view.fog));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A fresh store each frame lets the driver keep drawing from last frame's while this one fills.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);  // paper has two sides
  glEnable(GL_DEPTH_TEST);
  // Flakes are drawn as solid surfaces, so the depth test sorts them out and they need no
  // ordering; their alpha does not blend.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDrawArrays(GL_TRIANGLES, 0, flakes * kVerticesPerFlake);
  glBindVertexArray(0);
  counts.particles += flakes;
  counts.triangles += flakes * 2;
  ++counts.draw_calls;
}

}  // namespace glide::platform::gl
