/*
 * Fills the pixels that no opaque mesh covered with a blend from horizon colour to clear colour.
 * init builds the program and one static triangle; draw derives the view rays from the frame's
 * camera. It must run after the opaque meshes, because their depth values decide where the sky
 * shows.
 */
#include <glm/gtc/type_ptr.hpp>

#include "platform/gfx/gl_passes.hpp"
#include "platform/gfx/gl_shaders.hpp"

namespace glide::platform::gl {

SkyPass::~SkyPass() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

Result<void> SkyPass::init(bool gles) {
  if (Result<void> built = program_.build("sky", gles, kSkyVertex, kSkyFragment); !built.ok()) {
    return built;
  }
  // One triangle that covers the screen: no seam down a diagonal.
  const float corners[] = {-1.0F, -1.0F, 3.0F, -1.0F, -1.0F, 3.0F};
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), buffer_offset(0));
  glBindVertexArray(0);
  return {};
}

void SkyPass::draw(const FrameView& view, PassCounts& counts) {
  // Without a band the cleared colour stays as the background; smoothstep with two equal edges
  // would be undefined in the shader anyway.
  if (view.haze_band <= 0.0F) {
    return;
  }
  program_.use();
  const glm::mat4 inverse = glm::inverse(view.view_projection);
  glUniformMatrix4fv(program_.uniform("u_inverse_view_projection"), 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(program_.uniform("u_camera"), 1, glm::value_ptr(view.camera));
  glUniform3fv(program_.uniform("u_clear"), 1, glm::value_ptr(view.clear_color));
  glUniform3fv(program_.uniform("u_horizon"), 1, glm::value_ptr(glm::vec3(view.fog_color)));
  glUniform1f(program_.uniform("u_band"), view.haze_band);
  glBindVertexArray(vao_);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // Only where the depth buffer still holds its cleared far value, i.e. where nothing was drawn.
  glEnable(GL_DEPTH_TEST);
  // The triangle sits at depth 1.0, equal to the cleared value, so GL_LESS would reject it
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Later passes expect depth writes and GL_LESS.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glBindVertexArray(0);
  ++counts.draw_calls;
}

}  // namespace glide::platform::gl
