#pragma once
// The "Path" component: a smooth curve through control points placed in its object's space.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"
#include "platform/path/path_curve.hpp"

namespace glide::platform {

/// A level's track line. Scene field "points": control points in this object's local space
/// (at least two, finite). The curve is measured in local space and scaled by the object's
/// world scale along X, so a path object is expected to carry a uniform scale.
///
/// Bad points (fewer than two, not finite, all equal) leave the path without a curve: `awake`
/// logs one warning naming the object and the field, and followers on it stay where they are.
class Path final : public Component {
 public:
  static constexpr const char* kTypeName = "Path";
  static void describe(TypeBuilder<Path>& t);

  void awake() override;

  /// Replaces the control points (local space) and rebuilds the curve; fails when they are unusable.
  Result<void> set_points(std::vector<glm::vec3> points);
  [[nodiscard]] const std::vector<glm::vec3>& points() const { return points_; }

  /// The curve in local space, built on first use after the points change.
  [[nodiscard]] const PathCurve& curve() const;
  [[nodiscard]] bool valid() const { return curve().valid(); }
  /// Arc length in world units.
  [[nodiscard]] double world_length() const;
  /// World position at a world-unit arc length from the start (clamped to the ends).
  [[nodiscard]] glm::vec3 world_point_at(double distance) const;
  /// World direction of travel at a world-unit arc length (unit length).
  [[nodiscard]] glm::vec3 world_tangent_at(double distance) const;

 private:
  [[nodiscard]] double local_per_world() const;

  std::vector<glm::vec3> points_;
  mutable PathCurve curve_;
  mutable bool dirty_ = true;
};

}  // namespace glide::platform
