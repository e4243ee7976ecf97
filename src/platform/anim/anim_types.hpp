#pragma once
// Registration of the animation components for scene files, and the check a runner makes after
// a scene is created.

#include "platform/core/result.hpp"

namespace glide::platform {

class World;

/// Registers "Animator" with the global type registry (idempotent).
void register_anim_types();

/// Reads the asset and finds the bones of every animation controller in the world now, instead
/// of at their start-up; a failure is the first error (file and entry), which a runner prints
/// before it exits with status 1. Each failure is also logged as a warning.
Result<void> bind_animators(World& world);

}  // namespace glide::platform
