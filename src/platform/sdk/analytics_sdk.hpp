#pragma once
// The analytics SDK as the game uses it: asked to start, nothing read back. A local stand-in
// that records its calls in the trace.

#include "platform/core/world.hpp"

namespace glide::platform {

/// The analytics SDK stand-in.
class AnalyticsSdk final : public System {
 public:
  explicit AnalyticsSdk(World& world) : world_(&world) {}
  /// The analytics SDK of `world`, null when it has none.
  [[nodiscard]] static AnalyticsSdk* of(World& world) { return world.system<AnalyticsSdk>(); }

  /// Starts the SDK; every call is traced, a repeated one changes nothing.
  void initialize();
  [[nodiscard]] bool initialized() const { return requests_ > 0; }
  [[nodiscard]] int initialize_requests() const { return requests_; }

 private:
  World* world_ = nullptr;
  int requests_ = 0;
};

}  // namespace glide::platform
