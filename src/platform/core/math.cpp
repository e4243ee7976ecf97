#include "platform/core/math.hpp"

#include <algorithm>
#include <cmath>

namespace glide::platform {

glm::quat quat_from_euler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Roll first, then pitch, then yaw, all about the fixed world axes.
  return glm::normalize(qy * qx * qz);
}

float wrap_degrees(float degrees) {
  float d = std::fmod(degrees, 360.0F);
  if (d < 0.0F) {
    d += 360.0F;
  }
  // fmod of a value just below 0 can round back up to 360.
  return d >= 360.0F ? 0.0F : d;
}

glm::vec3 euler_from_quat(const glm::quat& rotation) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // m[col][row]; for M = Ry * Rx * Rz: M(1,2) = -sin x, M(0,2) = sin y cos x, M(2,2) = cos y cos x,
  // M(1,0) = cos x sin z, M(1,1) = cos x cos z.
  const float sx = std::clamp(-m[2][1], -1.0F, 1.0F);
  const float x = std::asin(sx);
  float y = 0.0F;
  float z = 0.0F;
  if (std::abs(sx) < 0.99999F) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; keep it all in yaw.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)), wrap_degrees(glm::degrees(z))};
}

glm::quat slerp_clamped(const glm::quat& from, const glm::quat& to, float t) {
  t = std::clamp(t, 0.0F, 1.0F);
  glm::quat target = to;
  if (glm::dot(from, to) < 0.0F) {
    target = -to;  // the shorter way round
  }
  return glm::normalize(glm::slerp(from, target, t));
}

}  // namespace glide::platform
