#pragma once
// What a contact handler is told about the other side of a contact.

#include <string>

#include "platform/core/handle.hpp"

namespace glide::platform {

class Component;
class GameObject;

/// Which edge of a contact an event reports.
enum class ContactKind { TriggerBegin, TriggerEnd, CollisionBegin, CollisionEnd };

/// The other collider of a contact and its scene object.
struct Contact {
  Handle<Component> collider;  ///< the other collider component
  Handle<GameObject> object;   ///< the scene object that carries it
  std::string tag;             ///< that object's tag when the contact was found
};

/// One delivery: the components of `receiver` are told about `other`.
struct ContactEvent {
  ContactKind kind = ContactKind::TriggerBegin;
  Handle<GameObject> receiver;
  Contact other;
};

}  // namespace glide::platform
