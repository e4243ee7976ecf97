/*
 * Enters a collider into its physics system on enable and removes it on disable or destruction.
 * Disabling clears system_, so a later refresh or the destructor does nothing.
 */
#include "platform/physics/collider.hpp"

namespace glide::platform {

Collider::~Collider() {
  if (system_ != nullptr && record_ != nullptr) {
    system_->remove_collider(*this);
  }
}

void Collider::refresh() {
  if (system_ != nullptr) {
    system_->refresh_collider(*this);
  }
}

void Collider::on_enable() {
  system_ = PhysicsSystem::of(*this);
  if (system_ != nullptr) {
    system_->add_collider(*this);
  }
}

void Collider::on_disable() {
  if (system_ != nullptr) {
    system_->remove_collider(*this);
  }
  system_ = nullptr;
}

}  // namespace glide::platform
