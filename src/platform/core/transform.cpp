/*
 * Stores each pose relative to its parent and computes world values on demand by walking up the
 * parent chain, so nothing needs refreshing when an ancestor moves. The world setters go the other
 * way: they convert the given value through the parent's world pose and store the local result. A
 * write raises the revision of the written transform only, not of those below it.
 */
#include "platform/core/transform.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"

namespace glide::platform {

// Children outlive this transform as roots: their local pose stays, so their world pose may jump,
// and the raised revision tells holders of a copy.
Transform::~Transform() {
  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
  }
  for (Transform* child : children_) {
    child->parent_ = nullptr;
    ++child->revision_;
  }
}

glm::vec3 Transform::local_euler() const {
  return euler_from_quat(local_rotation_);
}
void Transform::set_local_euler(const glm::vec3& degrees) {
  local_rotation_ = quat_from_euler(degrees);
  ++revision_;
}

glm::mat4 Transform::world_matrix() const {
  // Applied right to left: scale, then rotation, then translation, so an object's own scale does
  // not stretch its offset from the parent.
  glm::mat4 local = glm::translate(glm::mat4(1.0F), local_position_) * glm::mat4_cast(local_rotation_) *
                    glm::scale(glm::mat4(1.0F), local_scale_);
  return parent_ != nullptr ? parent_->world_matrix() * local : local;
}

glm::vec3 Transform::world_position() const {
  if (parent_ == nullptr) {
    return local_position_;
  }
  return glm::vec3(parent_->world_matrix() * glm::vec4(local_position_, 1.0F));
}

glm::quat Transform::world_rotation() const {
  return parent_ != nullptr ? glm::normalize(parent_->world_rotation() * local_rotation_) : local_rotation_;
}

glm::vec3 Transform::world_scale() const {
  return parent_ != nullptr ? parent_->world_scale() * local_scale_ : local_scale_;
}

void Transform::set_world_position(const glm::vec3& p) {
  ++revision_;
  if (parent_ == nullptr) {
    local_position_ = p;
    return;
  }
  // Needs an invertible parent matrix, so no scale up the chain may be zero. Under an unrotated
  // parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
  local_position_ = glm::vec3(glm::inverse(parent_->world_matrix()) * glm::vec4(p, 1.0F));
}

void Transform::set_world_rotation(const glm::quat& r) {
  ++revision_;
  if (parent_ == nullptr) {
    local_rotation_ = glm::normalize(r);
    return;
  }
  local_rotation_ = glm::normalize(glm::inverse(parent_->world_rotation()) * r);
}

glm::vec3 Transform::world_euler() const {
  return euler_from_quat(world_rotation());
}
void Transform::set_world_euler(const glm::vec3& degrees) {
  set_world_rotation(quat_from_euler(degrees));
}

void Transform::rotate_world_euler(const glm::vec3& degrees) {
  // The turn goes on the left to act about the world axes; on the right it would act about the
  // object's own.
  set_world_rotation(quat_from_euler(degrees) * world_rotation());
}

glm::vec3 Transform::forward() const {
  return world_rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::up() const {
  return world_rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::right() const {
  return world_rotation() * glm::vec3(1, 0, 0);
}

bool Transform::is_child_of(const Transform& other) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &other) {
      return true;
    }
  }
  return false;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
  assert((parent == nullptr || !parent->is_child_of(*this)) && "a transform made a child of its own descendant");
  if (parent == parent_) {
    return;
  }
  // Read before the links change, because these walk the old parent chain.
  const glm::vec3 position = world_position();
  const glm::quat rotation = world_rotation();
  const glm::vec3 scale = world_scale();
  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
  }
  parent_ = parent;
  ++revision_;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  }
  if (keep_world) {
    set_world_position(position);
    set_world_rotation(rotation);
    // World scale is the componentwise product along the chain, so dividing undoes it: world 2
    // under a parent of 4 gives local 0.5.
    const glm::vec3 parent_scale = parent_ != nullptr ? parent_->world_scale() : glm::vec3(1.0F);
    local_scale_ = scale / parent_scale;
  }
  owner_->on_parent_changed();
}

}  // namespace glide::platform
