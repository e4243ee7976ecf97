#pragma once
// Registration of the physics components and the "physics" settings block for scene files.

namespace glide::platform {

/// Registers Rigidbody, the colliders, the joints and the "physics" settings block
/// (`{"gravity": [x, y, z]}`) with the global type registry.
void register_physics_types();

}  // namespace glide::platform
