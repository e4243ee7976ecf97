#pragma once
// Registration of the level-play component types for scene files.

namespace glide::level {

/// Registers every level-play component type (idempotent).
void register_level_types();

}  // namespace glide::level
