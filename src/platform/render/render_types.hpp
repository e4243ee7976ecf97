#pragma once
// Registers the render components and the "render" scene settings block.

namespace glide::platform {

/// Adds Camera, MeshRenderer, Light and ParticleEffect to the type registry, and the "render"
/// settings handler (idempotent).
void register_render_types();

}  // namespace glide::platform
