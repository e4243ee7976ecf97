#include "platform/core/handle.hpp"

namespace glide::platform {

std::uint32_t ObjectTable::add(Object* object) {
  if (!free_.empty()) {
    const std::uint32_t index = free_.back();
    free_.pop_back();
    slots_[index].object = object;
    return index;
  }
  slots_.push_back(Slot{object, 1});
  return static_cast<std::uint32_t>(slots_.size() - 1);
}

void ObjectTable::remove(std::uint32_t index) {
  Slot& slot = slots_[index];
  slot.object = nullptr;
  // Skip 0 so that a default handle (generation 0) never matches a slot.
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  free_.push_back(index);
}

}  // namespace glide::platform
