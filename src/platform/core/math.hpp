#pragma once
// Rotation conventions of the engine: Y up, +Z forward, +X right. Euler angles are degrees,
// applied as roll about Z, then pitch about X, then yaw about Y (world axes); read back each
// in [0, 360). A positive yaw turns +Z toward +X.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace glide::platform {

/// Rotation from Euler angles in degrees (x pitch, y yaw, z roll).
glm::quat quat_from_euler(const glm::vec3& degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
glm::vec3 euler_from_quat(const glm::quat& rotation);
/// Spherical interpolation along the shorter arc, the fraction clamped to [0, 1].
glm::quat slerp_clamped(const glm::quat& from, const glm::quat& to, float t);
/// An angle brought into [0, 360).
float wrap_degrees(float degrees);

}  // namespace glide::platform
