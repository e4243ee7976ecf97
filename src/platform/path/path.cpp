#include "platform/path/path.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

void Path::describe(TypeBuilder<Path>& t) {
  t.field("points", &Path::points_, {-1e5, 1e5}, 10000);
  // Refuse unusable points when the scene is read, before anything of it exists.
  t.check("points", [](const nlohmann::json& v) {
    std::vector<glm::vec3> points;
    for (const auto& p : v) {
      points.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    }
    return PathCurve::check_points(points);
  });
}

void Path::awake() {
  // The loader checks only that "points" is a list of 3-number lists; the rest is ours to say.
  if (const PathCurve& c = curve(); !c.valid()) {
    world().log().warning("Path on '" + game_object().name() + "': field 'points': " + c.error());
  }
}

Result<void> Path::set_points(std::vector<glm::vec3> points) {
  points_ = std::move(points);
  dirty_ = true;
  if (const PathCurve& c = curve(); !c.valid()) {
    return fail(c.error());
  }
  return {};
}

const PathCurve& Path::curve() const {
  if (dirty_) {
    // Unusable points leave an empty curve that keeps why; awake() and set_points() report it.
    (void)curve_.build(points_);
    dirty_ = false;
  }
  return curve_;
}

double Path::local_per_world() const {
  const double scale = std::abs(static_cast<double>(transform().world_scale().x));
  return scale > 1e-9 ? 1.0 / scale : 1.0;
}

double Path::world_length() const {
  const double scale = std::abs(static_cast<double>(transform().world_scale().x));
  return curve().length() * scale;
}

glm::vec3 Path::world_point_at(double distance) const {
  const glm::vec3 local = curve().point_at(distance * local_per_world());
  return glm::vec3(transform().world_matrix() * glm::vec4(local, 1.0F));
}

glm::vec3 Path::world_tangent_at(double distance) const {
  const glm::vec3 local = curve().tangent_at(distance * local_per_world());
  const glm::vec3 world_dir = glm::vec3(transform().world_matrix() * glm::vec4(local, 0.0F));
  const float len = glm::length(world_dir);
  return len > 0.0F ? world_dir / len : glm::vec3(0.0F, 0.0F, 1.0F);
}

}  // namespace glide::platform
