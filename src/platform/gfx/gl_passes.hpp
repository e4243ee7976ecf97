#pragma once
// Internal to gfx: the three passes of a frame (lit meshes, confetti, UI), each owning its GL
// objects. Renderer3D runs them in that order.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/result.hpp"
#include "platform/core/world.hpp"
#include "platform/gfx/gl_program.hpp"
#include "platform/render/mesh_shapes.hpp"
#include "platform/ui/ui_draw_list.hpp"

namespace glide::platform::gl {

/// What every scene pass of a frame shares.
struct FrameView {
  glm::mat4 view{1.0F};
  glm::mat4 view_projection{1.0F};
  /// Pixels per world unit at depth 1 (for picking detail by size on screen).
  float pixels_per_unit = 1000.0F;
  glm::vec3 camera{0.0F};
  glm::vec3 forward{0.0F, 0.0F, 1.0F};
  glm::vec4 fog_color{1.0F};
  glm::vec3 fog{0.0F, 1.0F, 0.0F};  ///< see fog_share in gl_shaders.cpp: off by default
  glm::vec3 ambient{0.45F};
  glm::vec3 light_dir{0.0F, -1.0F, 0.0F};
  glm::vec3 light_color{1.0F};
  glm::vec3 clear_color{0.0F};
  float haze_band = 0.0F;  ///< sine of the horizon haze's height; 0: no haze
};

/// Counts of what one frame drew.
struct PassCounts {
  int meshes = 0;
  int culled = 0;  ///< visible renderers outside the view, not sent to GL
  int triangles = 0;
  int particles = 0;
  int ui_quads = 0;
  int draw_calls = 0;
};

/// Every visible mesh renderer: the opaque ones near to far, grouped by shape into instanced
/// draws, then the see-through ones far to near.
class MeshPass {
 public:
  MeshPass() = default;
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;
  MeshPass(MeshPass&&) = delete;
  MeshPass& operator=(MeshPass&&) = delete;

  /// Builds the program and uploads the built-in shapes; a failure says what failed.
  Result<void> init(bool gles);
  /// Picks, sorts and uploads this frame's renderers.
  void collect(World& world, const FrameView& view, PassCounts& counts);
  /// The opaque surfaces.
  void draw_opaque(const FrameView& view, PassCounts& counts);
  /// The see-through surfaces, over everything opaque.
  void draw_blended(const FrameView& view, PassCounts& counts);

 private:
  struct Range {
    std::size_t first_byte = 0;
    GLsizei count = 0;
  };
  /// What the shader reads per instance (see kMeshVertex).
  struct Instance {
    glm::mat4 model{1.0F};
    glm::mat3 normal{1.0F};
    glm::vec4 color{1.0F};
  };
  struct Item {
    Instance instance;
    float depth = 0.0F;
    int group = 0;  ///< shape, detail and handedness: items of one group share a draw
    int group_order = 0;
  };
  /// Consecutive instances drawn by one call.
  struct Run {
    std::size_t first = 0;
    int count = 0;
    int group = 0;
  };
  void begin(const FrameView& view);
  void draw_runs(const std::vector<Run>& runs, PassCounts& counts);
  static void make_runs(const std::vector<Item>& items, std::size_t first, std::vector<Run>& out);

  Program program_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint ibo_ = 0;
  GLuint instances_ = 0;
  std::array<std::array<Range, kMeshShapeCount>, 2> ranges_{};  ///< by detail, then shape
  std::vector<Item> opaque_;
  std::vector<Item> blended_;
  std::vector<Instance> upload_;
  std::vector<Run> opaque_runs_;
  std::vector<Run> blended_runs_;
};

/// The horizon haze over the background (only where no surface was drawn).
class SkyPass {
 public:
  SkyPass() = default;
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;
  SkyPass(SkyPass&&) = delete;
  SkyPass& operator=(SkyPass&&) = delete;

  Result<void> init(bool gles);
  void draw(const FrameView& view, PassCounts& counts);

 private:
  Program program_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
};

/// The flakes of every active confetti effect.
class ParticlePass {
 public:
  ParticlePass() = default;
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;
  ParticlePass(ParticlePass&&) = delete;
  ParticlePass& operator=(ParticlePass&&) = delete;

  Result<void> init(bool gles);
  void draw(World& world, const FrameView& view, PassCounts& counts);

 private:
  Program program_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  std::vector<float> vertices_;
};

/// The UI draw list over the scene, in screen pixels.
class UiPass {
 public:
  UiPass() = default;
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;
  UiPass(UiPass&&) = delete;
  UiPass& operator=(UiPass&&) = delete;

  Result<void> init(bool gles);
  void draw(World& world, const UiDrawList& list, glm::ivec2 drawable, PassCounts& counts);

 private:
  void upload_atlas(World& world, const UiAtlas& atlas);

  Program program_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint texture_ = 0;
  const UiAtlas* uploaded_ = nullptr;
  std::uint64_t uploaded_version_ = 0;
  glm::ivec2 uploaded_size_{0};
  bool warned_bad_atlas_ = false;
  std::vector<float> vertices_;
};

}  // namespace glide::platform::gl
