/*
 * Fills the process-wide TypeRegistry with the render component types, then adds the settings
 * block; SceneExpander looks types up there, so this runs before scenes that use them are
 * expanded.
 */
#include "platform/render/render_types.hpp"

#include "platform/core/reflection.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_effect.hpp"
#include "platform/render/render_settings.hpp"

namespace glide::platform {

void register_render_types() {
  TypeRegistry& r = TypeRegistry::global();
  r.add<Camera>();
  r.add<MeshRenderer>();
  r.add<Light>();
  r.add<ParticleEffect>();
  register_render_settings();
}

}  // namespace glide::platform
