/*
 * Converts between local and world poses by walking parent links, and detects changes along such a
 * chain. ChainSnapshot records each link from the transform up to its root; a later compare walks
 * the same path and reports the strongest change it finds.
 */
#include "platform/physics/pose.hpp"

#include "platform/core/transform.hpp"

namespace glide::platform::physics_detail {

Pose world_pose(const Transform& t) {
  const Transform* parent = t.parent();
  if (parent == nullptr) {
    return {t.local_position(), t.local_rotation(), t.local_scale()};
  }
  const Pose p = world_pose(*parent);
  // With an unrotated parent at x = 10 and scale 2, a local x of 1 lands at 10 + 2 * 1 = 12.
  return {p.position + p.rotation * (p.scale * t.local_position()), glm::normalize(p.rotation * t.local_rotation()),
          p.scale * t.local_scale()};
}

void set_world_pose(Transform& t, const glm::vec3& position, const glm::quat& rotation) {
  const Transform* parent = t.parent();
  if (parent == nullptr) {
    t.set_local_position(position);
    t.set_local_rotation(rotation);
    return;
  }
  const Pose p = world_pose(*parent);
  const glm::quat inverse = glm::inverse(p.rotation);
  // Undoes world_pose in reverse order: offset, rotation, then scale, so 12 becomes 2 and then 1.
  glm::vec3 local = inverse * (position - p.position);
  // A zero scale in a parent has no inverse; keep the unscaled offset rather than infinities.
  for (int i = 0; i < 3; ++i) {
    if (p.scale[i] != 0.0F) {
      local[i] /= p.scale[i];
    }
  }
  t.set_local_position(local);
  t.set_local_rotation(inverse * rotation);
}

void ChainSnapshot::take(const Transform& t) {
  links_.clear();
  for (const Transform* at = &t; at != nullptr; at = at->parent()) {
    links_.push_back({at, at->revision(), at->local_position(), at->local_rotation(), at->local_scale()});
  }
}

ChainChange ChainSnapshot::compare(const Transform& t) const {
  std::size_t i = 0;
  ChainChange change = ChainChange::None;
  for (const Transform* at = &t; at != nullptr; at = at->parent(), ++i) {
    if (i >= links_.size() || links_[i].transform != at) {
      return ChainChange::Reparented;
    }
    const Link& l = links_[i];
    // The walk goes on after a move is found, because a changed parent further up must still win.
    if (change == ChainChange::None && l.revision != at->revision() &&
        (l.position != at->local_position() || l.rotation != at->local_rotation() || l.scale != at->local_scale())) {
      change = ChainChange::Moved;
    }
  }
  // Fewer links than recorded means an ancestor was detached.
  return i == links_.size() ? change : ChainChange::Reparented;
}

}  // namespace glide::platform::physics_detail
