#pragma once
// Registration of the single-instance service component types for scene files.

namespace glide::services {

/// Registers every service component type (idempotent).
void register_service_types();

}  // namespace glide::services
