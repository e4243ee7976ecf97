#pragma once
// The subsystem that evaluates every animation controller of a world once per frame.

#include <vector>

#include "platform/core/handle.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

class AnimationController;

/// Keeps the world's controllers (each registers itself when created) and evaluates them in
/// creation order. The frame loop calls `evaluate` after routines and delayed calls, so what a
/// frame's handlers asked of a controller shows in the same frame.
class AnimationSystem final : public System {
 public:
  /// The world's animation system, added on first use. The frame loop should reach it this way
  /// too (or add it before any scene loads): replacing it drops the registered controllers.
  static AnimationSystem& of(World& world);

  /// Registers a controller (its creation hook does this).
  void add(AnimationController& controller);
  /// Evaluates every active, enabled controller by the world's scaled frame time.
  void evaluate(World& world);
  /// Controllers registered and still alive.
  [[nodiscard]] std::vector<AnimationController*> controllers() const;

 private:
  std::vector<Handle<AnimationController>> controllers_;
};

}  // namespace glide::platform
