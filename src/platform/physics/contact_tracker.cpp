#include "platform/physics/contact_tracker.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/physics/physics_impl.hpp"

namespace glide::platform::physics_detail {

namespace {

/// The collider that a contact point of a simulation object belongs to.
ColliderRecord* collider_of(const btCollisionObject* object, int child_index) {
  switch (static_cast<SimKind>(object->getUserIndex())) {
    case SimKind::Collider:
      return static_cast<ColliderRecord*>(object->getUserPointer());
    case SimKind::Body: {
      auto* body = static_cast<BodyRecord*>(object->getUserPointer());
      if (body->solids.size() == 1) {
        return body->solids.front();
      }
      if (child_index >= 0 && static_cast<std::size_t>(child_index) < body->solids.size()) {
        return body->solids[static_cast<std::size_t>(child_index)];
      }
      return nullptr;
    }
  }
  return nullptr;
}

void tell(ContactKind kind, const ColliderRecord& self, const ColliderRecord& other, std::vector<ContactEvent>& out) {
  GameObject& other_object = other.component->game_object();
  const Contact contact{other.component, &other_object, other_object.tag()};
  GameObject& own = self.component->game_object();
  out.push_back({kind, &own, contact});
  if (self.owner != nullptr) {
    GameObject& body_object = self.owner->component->game_object();
    if (&body_object != &own) {
      out.push_back({kind, &body_object, contact});
    }
  }
}

}  // namespace

ContactTracker::ContactTracker() {
  constexpr std::size_t kReservedPairs = 64;
  current_.reserve(kReservedPairs);
  found_.reserve(kReservedPairs);
  begun_.reserve(kReservedPairs);
}

void ContactTracker::update(btDispatcher& dispatcher, std::vector<ContactEvent>& out) {
  found_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const int points = m->getNumContacts();
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() >= PhysicsSystem::kTouchDistance) {
        continue;
      }
      ColliderRecord* a = collider_of(o0, pt.m_index0);
      ColliderRecord* b = collider_of(o1, pt.m_index1);
      if (a == nullptr || b == nullptr || a == b) {
        continue;
      }
      if (a->id > b->id) {
        std::swap(a, b);
      }
      found_.push_back({(std::uint64_t{a->id} << 32U) | b->id, a, b, a->trigger || b->trigger});
    }
    // Only triggers lack a contact response. Solid pairs keep their points: the solver warm-starts
    // from them, and a sleeping body's resting contact lives on in them. So does a trigger pair
    // whose two sides both sleep (a body come to rest inside a static trigger): the next step
    // does not look at it again, and a cleared manifold would read as the overlap's end.
    if ((!o0->hasContactResponse() || !o1->hasContactResponse()) && (o0->isActive() || o1->isActive())) {
      m->clearManifold();
    }
  }
  auto by_key = [](const Pair& x, const Pair& y) { return x.key < y.key; };
  std::sort(found_.begin(), found_.end(), by_key);
  found_.erase(std::unique(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
               found_.end());

  // Both lists are sorted: one merge finds what ended and what began.
  std::size_t i = 0;
  std::size_t j = 0;
  begun_.clear();
  while (i < current_.size() || j < found_.size()) {
    if (j == found_.size() || (i < current_.size() && current_[i].key < found_[j].key)) {
      emit(current_[i], false, out);
      ++i;
    } else if (i == current_.size() || found_[j].key < current_[i].key) {
      begun_.push_back(j);
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  for (std::size_t k : begun_) {
    emit(found_[k], true, out);
  }
  current_.swap(found_);
}

void ContactTracker::emit(const Pair& pair, bool begin, std::vector<ContactEvent>& out) {
  const ContactKind kind = pair.trigger ? (begin ? ContactKind::TriggerBegin : ContactKind::TriggerEnd)
                                        : (begin ? ContactKind::CollisionBegin : ContactKind::CollisionEnd);
  tell(kind, *pair.a, *pair.b, out);
  tell(kind, *pair.b, *pair.a, out);
}

void ContactTracker::forget(const ColliderRecord* collider) {
  std::erase_if(current_, [collider](const Pair& p) { return p.a == collider || p.b == collider; });
}

}  // namespace glide::platform::physics_detail
