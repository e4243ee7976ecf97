#pragma once
// Generation-checked references between objects and components.

#include <cassert>
#include <cstdint>
#include <vector>

namespace glide::platform {

class Object;

/// One world's table of live objects; a slot's generation changes when its object dies. Each
/// world owns its own, so a handle made in one world never resolves in another.
class ObjectTable {
 public:
  /// Registers a live object and returns its slot.
  std::uint32_t add(Object* object);
  /// Frees a slot; every handle to it tests empty from now on.
  void remove(std::uint32_t index);
  /// The object in a slot if the generation still matches, else null.
  [[nodiscard]] Object* get(std::uint32_t index, std::uint32_t generation) const {
    if (index >= slots_.size()) {
      return nullptr;
    }
    const Slot& slot = slots_[index];
    return slot.generation == generation ? slot.object : nullptr;
  }
  /// Current generation of a slot.
  [[nodiscard]] std::uint32_t generation(std::uint32_t index) const { return slots_[index].generation; }

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

/// Base of everything a handle can point at: scene objects, their transforms and components.
/// An object is reachable through handles once it has joined its world's table (a scene object
/// and its transform when made, a component when attached); before that, handles to it are empty.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  Object(Object&&) = delete;
  Object& operator=(Object&&) = delete;
  virtual ~Object() {
    if (table_ != nullptr) {
      table_->remove(slot_);
    }
  }

  /// Enters a world's table, once; called by the object model as the object joins its world.
  void join(ObjectTable& table) {
    assert(table_ == nullptr && "an object joins one world's table, once");
    table_ = &table;
    slot_ = table.add(this);
  }
  /// The table of the world this object lives in; null until it joins one.
  [[nodiscard]] const ObjectTable* table() const { return table_; }
  /// Slot in the table.
  [[nodiscard]] std::uint32_t slot() const { return slot_; }
  /// Generation of the slot while this object lives (0 before it joins a table).
  [[nodiscard]] std::uint32_t generation() const { return table_ != nullptr ? table_->generation(slot_) : 0; }

 private:
  ObjectTable* table_ = nullptr;
  std::uint32_t slot_ = 0;
};

/// A reference that tests empty once its target is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  /// Handle to a live object (null gives an empty handle).
  Handle(const T* target) {  // NOLINT(google-explicit-constructor): handles stand in for pointers
    if (target != nullptr && target->table() != nullptr) {
      table_ = target->table();
      index_ = target->slot();
      generation_ = target->generation();
    }
  }

  /// The target, or null once it is gone.
  [[nodiscard]] T* get() const {
    if (table_ == nullptr) {
      return nullptr;
    }
    // The generation check makes the downcast safe: the slot still holds the object we stored.
    return static_cast<T*>(table_->get(index_, generation_));
  }
  /// True while the target lives.
  explicit operator bool() const { return get() != nullptr; }
  /// The engine's null test: true for a handle never set and for a destroyed target.
  [[nodiscard]] bool empty() const { return get() == nullptr; }
  T* operator->() const {
    T* target = get();
    assert(target != nullptr && "dereferenced an empty handle");
    return target;
  }
  T& operator*() const { return *operator->(); }
  friend bool operator==(const Handle& a, const Handle& b) {
    return a.table_ == b.table_ && a.index_ == b.index_ && a.generation_ == b.generation_;
  }

 private:
  /// The world's table the target lives in; a handle never outlives its world.
  const ObjectTable* table_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace glide::platform
