#pragma once
// The rider's ragdoll: its body parts stay kinematic until a crash hands them to the simulation.

#include <vector>

#include "platform/core/reflection.hpp"

namespace glide::platform {
class RigidBody;
}

namespace glide::level {

/// Holds the rigid bodies of the rider's body parts.
class Ragdoll final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "RAGDOL";
  static void describe(platform::TypeBuilder<Ragdoll>& t);

  /// At creation every body is made kinematic: the animation moves them.
  void awake() override;
  /// Releases every body to the physics simulation.
  void activate();

  std::vector<platform::Handle<platform::RigidBody>> bodies;
};

}  // namespace glide::level
