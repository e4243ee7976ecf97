#include "platform/gfx/renderer_3d.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/transform.hpp"
#include "platform/gfx/gl_passes.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/render_settings.hpp"

namespace glide::platform {

namespace {

// With no light in the scene: a sun high up, from behind the left shoulder of a camera that
// looks along +Z, like a level's default view.
const glm::vec3 kDefaultLightDir = glm::normalize(glm::vec3(0.35F, -0.85F, 0.4F));
const glm::vec3 kDefaultLightColor(1.0F, 0.97F, 0.92F);

// The shader's fog: share = clamp(d * x + y, 0, 1), or exp(-z * d) when z > 0.
glm::vec3 fog_uniform(const FogSettings& fog) {
  if (!fog.enabled) {
    return {0.0F, 1.0F, 0.0F};
  }
  if (fog.mode == FogMode::Exponential) {
    return {0.0F, 1.0F, std::max(fog.density, 1e-9F)};
  }
  // A band of no width is a hard edge at `start`.
  const float band = std::max(fog.end - fog.start, 1e-3F);
  const float end = fog.end > fog.start ? fog.end : fog.start;
  return {-1.0F / band, end / band, 0.0F};
}

gl::FrameView frame_view(World& world, const Camera& camera, glm::ivec2 drawable) {
  const RenderSettings& settings = RenderSettings::of(world);
  gl::FrameView v;
  const float aspect = static_cast<float>(drawable.x) / static_cast<float>(drawable.y);
  v.view = camera.view_matrix();
  v.view_projection = camera.projection_matrix(aspect) * v.view;
  v.pixels_per_unit = static_cast<float>(drawable.y) * 0.5F / std::tan(glm::radians(camera.field_of_view) * 0.5F);
  v.camera = camera.transform().world_position();
  v.forward = camera.transform().forward();
  const FogSettings& fog = settings.fog;
  v.fog_color = fog.color;
  v.fog = fog_uniform(fog);
  v.ambient = settings.ambient;
  v.clear_color = glm::vec3(settings.clear_color);
  if (fog.enabled && settings.horizon_haze > 0.0F) {
    v.haze_band = std::sin(glm::radians(std::min(settings.horizon_haze, 90.0F)));
  }
  if (const Light* light = Light::main(world); light != nullptr) {
    v.light_dir = light->direction();
    v.light_color = light->radiance();
  } else {
    v.light_dir = kDefaultLightDir;
    v.light_color = kDefaultLightColor;
  }
  return v;
}

// A software GL driver frees and re-allocates megabytes of vertex and bin memory every frame;
// glibc's default policy hands that back to the kernel each time and the next frame faults it
// in again, which measured as half the frame time here. Keep freed memory for reuse instead.
void keep_freed_memory() {
#if defined(__GLIBC__)
  static const bool kOnce = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    return true;
  }();
  (void)kOnce;
#endif
}

}  // namespace

struct Renderer3D::Impl {
  gl::MeshPass meshes;
  gl::SkyPass sky;
  gl::ParticlePass particles;
  gl::UiPass ui;
  RenderStats stats;
  bool gles = false;
};

Renderer3D::Renderer3D(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer3D::~Renderer3D() = default;

Result<std::unique_ptr<Renderer3D>> Renderer3D::create() {
  keep_freed_memory();
  auto impl = std::make_unique<Impl>();
  impl->gles = !epoxy_is_desktop_gl();
  for (const Result<void>& built : {impl->meshes.init(impl->gles), impl->sky.init(impl->gles),
                                    impl->particles.init(impl->gles), impl->ui.init(impl->gles)}) {
    if (!built.ok()) {
      return built.error();
    }
  }
  return std::unique_ptr<Renderer3D>(new Renderer3D(std::move(impl)));
}

void Renderer3D::draw(World& world, const UiDrawList& ui, glm::ivec2 drawable) {
  drawable = glm::max(drawable, glm::ivec2(1));
  Impl& m = *impl_;
  gl::PassCounts counts;
  glViewport(0, 0, drawable.x, drawable.y);
  const glm::vec4 clear = RenderSettings::of(world).clear_color;
  glClearColor(clear.r, clear.g, clear.b, 1.0F);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0F);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Camera* camera = Camera::main(world);
  if (camera != nullptr) {
    const gl::FrameView view = frame_view(world, *camera, drawable);
    m.meshes.collect(world, view, counts);
    m.meshes.draw_opaque(view, counts);
    m.sky.draw(view, counts);
    m.meshes.draw_blended(view, counts);
    m.particles.draw(world, view, counts);
  }
  m.ui.draw(world, ui, drawable, counts);
  m.stats = {counts.meshes,   counts.culled,     counts.triangles, counts.particles,
             counts.ui_quads, counts.draw_calls, camera != nullptr};
}

const RenderStats& Renderer3D::stats() const {
  return impl_->stats;
}
bool Renderer3D::gles() const {
  return impl_->gles;
}

}  // namespace glide::platform
