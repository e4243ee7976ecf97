#pragma once
// Which pairs of colliders touch, step to step, and the begin and end events that follow.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/contact.hpp"

class btDispatcher;

namespace glide::platform::physics_detail {

struct ColliderRecord;

/// The contacts under way, as pairs of colliders, kept sorted by pair.
class ContactTracker {
 public:
  /// Room for the pairs of a busy step kept from the start, so a step seldom allocates.
  ContactTracker();
  /// Reads the pairs that touch after a step, clears the trigger manifolds (a trigger's manifold
  /// keeps a stale point until its pair is dropped, which would make an end late), and appends the
  /// events: every end, then every begin, each in pair order.
  void update(btDispatcher& dispatcher, std::vector<ContactEvent>& out);
  /// Forgets every contact of a collider that left the simulation, without any event.
  void forget(const ColliderRecord* collider);
  /// Contacts under way.
  [[nodiscard]] std::size_t size() const { return current_.size(); }

 private:
  struct Pair {
    std::uint64_t key = 0;
    ColliderRecord* a = nullptr;  ///< the lower id
    ColliderRecord* b = nullptr;
    bool trigger = false;
  };
  static void emit(const Pair& pair, bool begin, std::vector<ContactEvent>& out);

  std::vector<Pair> current_;
  std::vector<Pair> found_;
  std::vector<std::size_t> begun_;
};

}  // namespace glide::platform::physics_detail
