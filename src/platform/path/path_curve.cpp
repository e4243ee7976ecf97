/*
 * Turns control points into a spline that can be walked by arc length. Building drops repeated
 * neighbours, samples each segment and sums the chords into a table that pairs distance with curve
 * parameter; the queries look a distance up there and evaluate the spline at the parameter found.
 * A parameter is a segment index plus a fraction, so 2.25 lies a quarter of the way into the third
 * segment. An empty table marks a curve without usable points, and the points must be stored
 * before anything is evaluated.
 */
#include "platform/path/path_curve.hpp"

#include <algorithm>
#include <cmath>

namespace glide::platform {

namespace {

/// Control points closer than this count as one; their knot interval would be zero.
constexpr double kSamePoint = 1e-6;

bool finite(const glm::vec3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

/// Repeated neighbours removed: the centripetal knots need a gap between consecutive points.
std::vector<glm::vec3> distinct(const std::vector<glm::vec3>& points) {
  std::vector<glm::vec3> out;
  for (const glm::vec3& p : points) {
    // Compared with the last point kept, not with the previous input, so a run of tiny steps
    // collapses until it has moved far enough. Equal points that are not neighbours both stay.
    if (out.empty() || glm::distance(glm::dvec3(out.back()), glm::dvec3(p)) > kSamePoint) {
      out.push_back(p);
    }
  }
  return out;
}

/// Point of the centripetal Catmull-Rom segment from p1 to p2 at u in [0, 1] (Barry-Goldman form).
glm::dvec3 segment_point(const glm::dvec3& p0, const glm::dvec3& p1, const glm::dvec3& p2, const glm::dvec3& p3,
                         double u) {
  auto knot = [](const glm::dvec3& a, const glm::dvec3& b) {
    // Points 9 apart get a knot interval of 3. The floor keeps each interval above zero, since the
    // blends below divide by them.
    return std::max(std::sqrt(glm::distance(a, b)), 1e-9);  // alpha 0.5: centripetal
  };
  const double t0 = 0.0;
  const double t1 = t0 + knot(p0, p1);
  const double t2 = t1 + knot(p1, p2);
  const double t3 = t2 + knot(p2, p3);
  // At u = 0 the blends reduce to p1 and at u = 1 to p2, so neighbouring segments meet exactly at
  // their shared control point.
  const double t = t1 + (t2 - t1) * u;
  const glm::dvec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
  const glm::dvec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
  const glm::dvec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
  const glm::dvec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
  const glm::dvec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
  return ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
}

}  // namespace

Result<void> PathCurve::check_points(const std::vector<glm::vec3>& points) {
  if (points.size() < 2) {
    return fail("needs at least 2 points, has " + std::to_string(points.size()));
  }
  // Must come before the distinct() test: a NaN distance fails its comparison, so a bad point
  // would be dropped there instead of reported.
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!finite(points[i])) {
      return fail("point " + std::to_string(i) + " is not a finite number");
    }
  }
  if (distinct(points).size() < 2) {
    return fail("all points are the same, the path has no length");
  }
  return {};
}

Result<void> PathCurve::build(const std::vector<glm::vec3>& points) {
  points_.clear();
  table_.clear();
  error_.clear();
  if (Result<void> usable = check_points(points); !usable.ok()) {
    error_ = usable.error().message;
    return usable;
  }
  points_ = distinct(points);
  const int segments = segment_count();
  // One entry for the start plus 64 per segment: three distinct points give 2 segments and 129
  // entries.
  table_.reserve(static_cast<std::size_t>(segments) * kSamplesPerSegment + 1);
  table_.push_back({0.0, 0.0});
  glm::dvec3 previous = eval(0.0);
  for (int s = 0; s < segments; ++s) {
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
      const double param = s + static_cast<double>(k) / kSamplesPerSegment;
      const glm::dvec3 p = eval(param);
      table_.push_back({table_.back().distance + glm::distance(previous, p), param});
      previous = p;
    }
  }
  return {};
}

glm::dvec3 PathCurve::eval(double param) const {
  const int segments = segment_count();
  // The end parameter belongs to the last segment: with 2 segments, 2.0 gives i = 1 and u = 1,
  // which is the last point.
  const int i = std::clamp(static_cast<int>(std::floor(param)), 0, segments - 1);
  const double u = std::clamp(param - i, 0.0, 1.0);
  auto at = [this](int k) { return glm::dvec3(points_[static_cast<std::size_t>(k)]); };
  const glm::dvec3 p1 = at(i);
  const glm::dvec3 p2 = at(i + 1);
  // Past the ends, mirror the neighbour so the curve leaves the end point along its chord.
  const glm::dvec3 p0 = i > 0 ? at(i - 1) : 2.0 * p1 - p2;
  const glm::dvec3 p3 = i + 2 <= segments ? at(i + 2) : 2.0 * p2 - p1;
  return segment_point(p0, p1, p2, p3, u);
}

double PathCurve::param_at(double distance) const {
  const double d = std::clamp(distance, 0.0, length());
  auto it = std::lower_bound(table_.begin(), table_.end(), d, [](const Sample& s, double v) { return s.distance < v; });
  if (it == table_.begin()) {
    return 0.0;
  }
  if (it == table_.end()) {
    return table_.back().param;
  }
  const Sample& hi = *it;
  const Sample& lo = *(it - 1);
  const double span = hi.distance - lo.distance;
  // Between samples the parameter is taken as linear in distance: samples at 4 and 6 with d = 4.5
  // give f = 0.25. Two samples at equal distance would divide by zero, so the lower one is used.
  const double f = span > 0.0 ? (d - lo.distance) / span : 0.0;
  return lo.param + (hi.param - lo.param) * f;
}

glm::vec3 PathCurve::point_at(double distance) const {
  if (!valid()) {
    return glm::vec3(0.0F);
  }
  if (distance >= length()) {
    return points_.back();  // exactly on the last point, not a table sample near it
  }
  if (distance <= 0.0) {
    return points_.front();
  }
  return glm::vec3(eval(param_at(distance)));
}

glm::vec3 PathCurve::tangent_at(double distance) const {
  if (!valid()) {
    return {0.0F, 0.0F, 1.0F};
  }
  constexpr double kStep = 1e-4;
  const double param = param_at(distance);
  // A central difference that becomes one-sided at either end of the curve; its size does not
  // matter because the result is normalised.
  const double lo = std::max(0.0, param - kStep);
  const double hi = std::min(static_cast<double>(segment_count()), param + kStep);
  glm::dvec3 d = eval(hi) - eval(lo);
  // Falls back to the segment's chord, which distinct() keeps longer than kSamePoint, so normalize
  // has a usable length.
  if (glm::length(d) < 1e-12) {
    const int i = std::clamp(static_cast<int>(param), 0, segment_count() - 1);
    d = glm::dvec3(points_[static_cast<std::size_t>(i) + 1]) - glm::dvec3(points_[static_cast<std::size_t>(i)]);
  }
  return glm::vec3(glm::normalize(d));
}

}  // namespace glide::platform
