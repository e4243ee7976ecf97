/*
 * Enters the joint into the physics system on enable and withdraws it on disable or destruction.
 */
#include "platform/physics/joint.hpp"

namespace glide::platform {

Joint::~Joint() {
  // Simulation teardown nulls both pointers, so a joint outliving it skips removal.
  if (system_ != nullptr && record_ != nullptr) {
    system_->remove_joint(*this);
  }
}

void Joint::on_enable() {
  system_ = PhysicsSystem::of(*this);
  if (system_ != nullptr) {
    system_->add_joint(*this);
  }
}

void Joint::on_disable() {
  if (system_ != nullptr) {
    system_->remove_joint(*this);
  }
  system_ = nullptr;
}

}  // namespace glide::platform
