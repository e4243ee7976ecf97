#pragma once
// World poses of transforms worked out without matrices, and a cheap test of whether a
// transform may have moved since the physics last looked at it.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace glide::platform {
class Transform;
}

namespace glide::platform::physics_detail {

/// Position, rotation and scale of an object in world space.
struct Pose {
  glm::vec3 position{0.0F};
  glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 scale{1.0F};
};

/// The world pose of a transform (parents' scales apply to positions; shear is ignored, as in Transform).
[[nodiscard]] Pose world_pose(const Transform& t);
/// Sets a transform's local pose so that its world position and rotation become these.
void set_world_pose(Transform& t, const glm::vec3& position, const glm::quat& rotation);

/// What changed along a transform's chain since the snapshot was taken.
enum class ChainChange { None, Moved, Reparented };

/// The local values of a transform and all its ancestors at one moment. Comparing them is far
/// cheaper than working out world poses; a link whose transform counts no write since is not
/// compared at all, and one that was written is still compared by value, so writing the same
/// pose again is no move.
class ChainSnapshot {
 public:
  /// Records the chain as it is now.
  void take(const Transform& t);
  /// Whether the chain still holds the recorded values and parents.
  [[nodiscard]] ChainChange compare(const Transform& t) const;

 private:
  struct Link {
    const Transform* transform = nullptr;
    std::uint32_t revision = 0;
    glm::vec3 position{0.0F};
    glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 scale{1.0F};
  };
  std::vector<Link> links_;
};

}  // namespace glide::platform::physics_detail
