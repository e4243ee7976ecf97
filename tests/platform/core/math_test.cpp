/*
 * Pins down the angle conventions the rest of the engine's math relies on: axis directions, the
 * order of the three turns, the range of angles read back and the way slerp picks its arc.
 * Rotations are checked by turning a vector or by comparing quaternions, since different angle
 * triples can describe the same rotation.
 */
#include "platform/core/math.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace glide::platform {
namespace {

// True when each component differs by less than eps.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3F) {
  return glm::all(glm::epsilonEqual(a, b, eps));
}

TEST(EulerTest, PositiveYawTurnsForwardTowardRight) {
  const glm::vec3 f = quat_from_euler({0, 90, 0}) * glm::vec3(0, 0, 1);
  EXPECT_TRUE(near(f, {1, 0, 0})) << f.x << " " << f.y << " " << f.z;
}

TEST(EulerTest, RollThenPitchThenYawAboutWorldAxes) {
  // Roll 90 about Z takes +X to +Y; pitch 90 about X then takes +Y to +Z; yaw 90 about Y takes +Z to +X.
  const glm::vec3 v = quat_from_euler({90, 90, 90}) * glm::vec3(1, 0, 0);
  EXPECT_TRUE(near(v, {1, 0, 0})) << v.x << " " << v.y << " " << v.z;
}

TEST(EulerTest, RoundTripsAndReadsBackInZeroTo360) {
  const glm::vec3 cases[] = {{10, 20, 30}, {-20, 0, 0}, {0, -90, 0}, {340, 180, 350}, {45, 270, 5}, {0, 0, 0}};
  for (const glm::vec3& c : cases) {
    const glm::vec3 e = euler_from_quat(quat_from_euler(c));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0F);
      EXPECT_LT(e[i], 360.0F);
    }
    // The same rotation, whichever triple came back.
    const glm::quat a = quat_from_euler(c);
    const glm::quat b = quat_from_euler(e);
    // A quaternion and its negative are the same rotation, so a dot product of -1 is as good as 1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0F, 1e-4F) << c.x << "," << c.y << "," << c.z;
    // Only a pitch inside this range is sure to come back as itself; beyond it an equal rotation
    // may be read with other angles.
    if (c.x > -90 && c.x < 90) {
      EXPECT_NEAR(e.x, wrap_degrees(c.x), 1e-2F);
    }
  }
}

TEST(EulerTest, WrapKeepsAnglesInRange) {
  EXPECT_FLOAT_EQ(wrap_degrees(-20.0F), 340.0F);
  EXPECT_FLOAT_EQ(wrap_degrees(360.0F), 0.0F);
  EXPECT_FLOAT_EQ(wrap_degrees(725.0F), 5.0F);
  // Adding 360 to so small a negative number rounds to exactly 360 in a float, which is outside
  // the range.
  EXPECT_LT(wrap_degrees(-1e-7F), 360.0F);
}

TEST(SlerpTest, FractionIsClampedAndTakesTheShortArc) {
  const glm::quat a = quat_from_euler({0, 0, 0});
  const glm::quat b = quat_from_euler({0, 90, 0});
  EXPECT_NEAR(glm::dot(slerp_clamped(a, b, 2.0F), b), 1.0F, 1e-5F);
  EXPECT_NEAR(glm::dot(slerp_clamped(a, b, -1.0F), a), 1.0F, 1e-5F);
  // -b is the same rotation as b but lies on the far side: the long arc would give 225 degrees at
  // the middle, the short one 45.
  const glm::vec3 half = euler_from_quat(slerp_clamped(a, -b, 0.5F));
  EXPECT_NEAR(half.y, 45.0F, 1e-2F);
}

}  // namespace
}  // namespace glide::platform
