#pragma once
// Position, rotation and scale of a scene object, with its place in the hierarchy.

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/handle.hpp"

namespace glide::platform {

class GameObject;

/// The pose of one scene object relative to its parent, and its children in order.
class Transform final : public Object {
 public:
  /// A transform belongs to exactly one scene object for its whole life.
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  ~Transform() override;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  Transform(Transform&&) = delete;
  Transform& operator=(Transform&&) = delete;

  /// The scene object this transform belongs to.
  [[nodiscard]] GameObject& game_object() const { return *owner_; }

  [[nodiscard]] const glm::vec3& local_position() const { return local_position_; }
  [[nodiscard]] const glm::quat& local_rotation() const { return local_rotation_; }
  [[nodiscard]] const glm::vec3& local_scale() const { return local_scale_; }
  void set_local_position(const glm::vec3& p) {
    local_position_ = p;
    ++revision_;
  }
  void set_local_rotation(const glm::quat& r) {
    local_rotation_ = glm::normalize(r);
    ++revision_;
  }
  void set_local_scale(const glm::vec3& s) {
    local_scale_ = s;
    ++revision_;
  }
  /// Counts writes to the local pose and changes of parent, so that whoever keeps a copy of a
  /// pose can tell cheaply that it still holds: an equal count means nothing was written.
  [[nodiscard]] std::uint32_t revision() const { return revision_; }
  /// Local Euler angles in degrees, each in [0, 360).
  [[nodiscard]] glm::vec3 local_euler() const;
  void set_local_euler(const glm::vec3& degrees);

  /// Matrix from this object's space to world space.
  [[nodiscard]] glm::mat4 world_matrix() const;
  [[nodiscard]] glm::vec3 world_position() const;
  [[nodiscard]] glm::quat world_rotation() const;
  /// Scale along each local axis in world units (rotation of parents ignored; uniform scales assumed).
  [[nodiscard]] glm::vec3 world_scale() const;
  void set_world_position(const glm::vec3& p);
  void set_world_rotation(const glm::quat& r);
  /// World Euler angles in degrees, each in [0, 360).
  [[nodiscard]] glm::vec3 world_euler() const;
  void set_world_euler(const glm::vec3& degrees);
  /// Turns by Euler angles about the fixed world axes: the new rotation is that turn after the current one.
  void rotate_world_euler(const glm::vec3& degrees);

  /// Direction of local +Z in world space.
  [[nodiscard]] glm::vec3 forward() const;
  /// Direction of local +Y in world space.
  [[nodiscard]] glm::vec3 up() const;
  /// Direction of local +X in world space.
  [[nodiscard]] glm::vec3 right() const;

  [[nodiscard]] Transform* parent() const { return parent_; }
  /// Re-parents (null: to the root); keep_world keeps the world pose, else the local pose is kept.
  void set_parent(Transform* parent, bool keep_world = true);
  [[nodiscard]] std::size_t child_count() const { return children_.size(); }
  /// The child at an index, null when out of range.
  [[nodiscard]] Transform* child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
  /// True when this transform is `other` or lies below it.
  [[nodiscard]] bool is_child_of(const Transform& other) const;

 private:
  GameObject* owner_ = nullptr;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 local_position_{0.0F};
  glm::quat local_rotation_{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 local_scale_{1.0F};
  std::uint32_t revision_ = 0;
};

}  // namespace glide::platform
