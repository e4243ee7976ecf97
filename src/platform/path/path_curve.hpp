#pragma once
// A smooth curve through control points, measured by arc length.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/result.hpp"

namespace glide::platform {

/// Centripetal Catmull-Rom spline through a list of points, with a table from arc length to
/// curve parameter so that callers move along it at an even speed. Centripetal knots keep the
/// curve from looping or overshooting at tight corners and unevenly spaced points, which a
/// uniform Catmull-Rom does on hand-placed level paths.
class PathCurve {
 public:
  /// Samples per segment in the arc-length table; chord error stays well under a millimetre
  /// for level segments of a few tens of metres.
  static constexpr int kSamplesPerSegment = 64;

  PathCurve() = default;
  /// Builds the curve; on bad points it stays empty and `error()` says why.
  explicit PathCurve(const std::vector<glm::vec3>& points) { (void)build(points); }

  /// Rebuilds from new points; unusable points leave an empty curve and say what is wrong.
  Result<void> build(const std::vector<glm::vec3>& points);
  /// Whether a list of control points makes a curve, and what is wrong when it does not.
  static Result<void> check_points(const std::vector<glm::vec3>& points);

  [[nodiscard]] bool valid() const { return !table_.empty(); }
  /// Why the curve is empty since its last build, "" when it is not.
  [[nodiscard]] const std::string& error() const { return error_; }
  /// Total arc length.
  [[nodiscard]] double length() const { return valid() ? table_.back().distance : 0.0; }
  /// Point at an arc length, clamped to [0, length()].
  [[nodiscard]] glm::vec3 point_at(double distance) const;
  /// Unit direction of travel at an arc length, clamped to [0, length()].
  [[nodiscard]] glm::vec3 tangent_at(double distance) const;
  /// The control points with repeated neighbours removed (what the curve passes through).
  [[nodiscard]] const std::vector<glm::vec3>& points() const { return points_; }

 private:
  struct Sample {
    double distance = 0.0;  ///< arc length from the start
    double param = 0.0;     ///< segment index plus the fraction within it
  };
  /// Curve point at a parameter in [0, segments].
  [[nodiscard]] glm::dvec3 eval(double param) const;
  [[nodiscard]] double param_at(double distance) const;
  [[nodiscard]] int segment_count() const { return static_cast<int>(points_.size()) - 1; }

  std::vector<glm::vec3> points_;
  std::vector<Sample> table_;
  std::string error_;
};

}  // namespace glide::platform
