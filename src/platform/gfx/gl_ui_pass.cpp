/*
 * Draws all UI quads over the finished scene in a single draw call. draw expands each quad into
 * six vertices in a CPU buffer, refreshes the atlas texture if the list brings a changed one, then
 * uploads the vertices and blends them without a depth test, so later quads in the list cover
 * earlier ones. upload_atlas writes to whichever texture is bound, so draw binds texture_ before
 * calling it.
 */
#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gfx/gl_passes.hpp"
#include "platform/gfx/gl_shaders.hpp"

namespace glide::platform::gl {

namespace {
// 2 + 2 + 4 + 1 + 2 + 2 + 1 = 14. The attribute offsets in init and the order of the values
// inserted in draw must both match this layout.
constexpr int kFloatsPerVertex = 14;  // position, uv, colour, textured, corner offset, half size, radius
}  // namespace

UiPass::~UiPass() {
  glDeleteTextures(1, &texture_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

Result<void> UiPass::init(bool gles) {
  if (Result<void> built = program_.build("ui", gles, kUiVertex, kUiFragment); !built.ok()) {
    return built;
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  // Each pointer call records the buffer bound at this moment in the vertex array, so draw can
  // refill vbo_ without describing the layout again.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, buffer_offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, buffer_offset(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, buffer_offset(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, buffer_offset(8 * sizeof(float)));
  // Rounded corners: each fragment knows where it sits from the quad's centre, the half size
  // and the radius, and fades out beyond the rounded edge.
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, buffer_offset(9 * sizeof(float)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, buffer_offset(11 * sizeof(float)));
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, buffer_offset(13 * sizeof(float)));
  glBindVertexArray(0);

  // Until an atlas arrives, textured quads sample full coverage.
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  const std::uint8_t white = 255;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
  // The default minifying filter expects mipmaps, and a texture without them would be incomplete.
  // These settings belong to the texture object, so upload_atlas only has to replace the image.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return {};
}

void UiPass::upload_atlas(World& world, const UiAtlas& atlas) {
  const glm::ivec2 size(atlas.width, atlas.height);
  // The atlas is recognised by address, version and size; its bytes are not compared. Whoever
  // changes alpha in place must also change the version, or the old picture stays on screen.
  if (&atlas == uploaded_ && atlas.version == uploaded_version_ && size == uploaded_size_) {
    return;
  }
  // Remembered before the check below, so a rejected atlas is not uploaded or examined again until
  // its address, version or size changes.
  uploaded_ = &atlas;
  uploaded_version_ = atlas.version;
  uploaded_size_ = size;
  const auto expected = static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height);
  if (atlas.width <= 0 || atlas.height <= 0 || atlas.alpha.size() != expected) {
    if (!warned_bad_atlas_) {
      warned_bad_atlas_ = true;
      world.log().warning("UI atlas of " + std::to_string(atlas.width) + " x " + std::to_string(atlas.height) +
                          " holds " + std::to_string(atlas.alpha.size()) + " bytes; text is drawn as solid boxes");
    }
    // One full texel makes the sampled coverage 1.0 at every uv, which replaces any earlier atlas.
    const std::uint8_t white = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    return;
  }
  // Rows go up as stored: v = 0 samples the atlas' row 0, its top.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The rows are packed, hence alignment 1: with the default of 4, GL would step 8 bytes per row
  // through an atlas 5 pixels wide and skew it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.alpha.data());
}

void UiPass::draw(World& world, const UiDrawList& list, glm::ivec2 drawable, PassCounts& counts) {
  if (list.quads.empty()) {
    return;
  }
  vertices_.clear();
  vertices_.reserve(list.quads.size() * 6 * kFloatsPerVertex);
  for (const UiQuad& q : list.quads) {
    const float t = q.textured ? 1.0F : 0.0F;
    // uv_min belongs to the min corner and uv_max to the max corner.
    const float corners[4][4] = {{q.min.x, q.min.y, q.uv_min.x, q.uv_min.y},
                                 {q.max.x, q.min.y, q.uv_max.x, q.uv_min.y},
                                 {q.max.x, q.max.y, q.uv_max.x, q.uv_max.y},
                                 {q.min.x, q.max.y, q.uv_min.x, q.uv_max.y}};
    const glm::vec2 centre = (q.min + q.max) * 0.5F;
    const glm::vec2 half = (q.max - q.min) * 0.5F;
    // Limited to half the shorter side, so the corner circles never overlap: a 100 x 20 quad
    // asking for 30 gets 10 and becomes a pill. Radius 0 makes the shader skip the rounding, as it
    // does for textured quads.
    const float radius = q.textured ? 0.0F : std::clamp(q.corner_radius, 0.0F, std::min(half.x, half.y));
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (int k : {0, 1, 2, 0, 2, 3}) {
      const float* c = corners[k];
      // The offset from the centre interpolates from -half to +half over the quad. For min (10,
      // 10) and max (50, 30), corner 0 carries (-20, -10) with half size (20, 10).
      vertices_.insert(vertices_.end(), {c[0], c[1], c[2], c[3], q.color.r, q.color.g, q.color.b, q.color.a, t,
                                         c[0] - centre.x, c[1] - centre.y, half.x, half.y, radius});
    }
  }
  program_.use();
  glUniform2f(program_.uniform("u_screen"), static_cast<float>(drawable.x), static_cast<float>(drawable.y));
  glUniform1i(program_.uniform("u_atlas"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Without an atlas in the list the texture keeps its last image, at first the white texel from
  // init.
  if (list.atlas != nullptr) {
    upload_atlas(world, *list.atlas);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Replaces the whole store each time, so the driver need not wait for a previous draw that still
  // reads the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour blends over the scene; alpha stays opaque so the window and screenshots do too.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.quads.size() * 6));
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  counts.ui_quads += static_cast<int>(list.quads.size());
  counts.triangles += static_cast<int>(list.quads.size() * 2);
  ++counts.draw_calls;
}

}  // namespace glide::platform::gl
