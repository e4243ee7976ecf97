#pragma once
// The platform's store-review prompt. The stand-in shows a small card asking for a rating,
// which the player dismisses; every request is traced.

#include "platform/core/world.hpp"

namespace glide::platform {

/// The store-review prompt stand-in.
class StoreReview final : public System {
 public:
  explicit StoreReview(World& world) : world_(&world) {}
  /// The store-review prompt of `world`, null when it has none.
  [[nodiscard]] static StoreReview* of(World& world) { return world.system<StoreReview>(); }

  /// Asks for the prompt. As on the real platforms, nothing is reported back.
  void request();
  /// Whether the rating card is up (for drawing it).
  [[nodiscard]] bool card_visible() const { return card_visible_; }
  /// Takes the card down (its close control).
  void dismiss() { card_visible_ = false; }
  [[nodiscard]] int request_count() const { return requests_; }

 private:
  World* world_ = nullptr;
  bool card_visible_ = false;
  int requests_ = 0;
};

}  // namespace glide::platform
