#pragma once
// Registration of the path components for scene files.

namespace glide::platform {

/// Registers "Path" and "PathFollower" with the global type registry (idempotent).
void register_path_types();

}  // namespace glide::platform
