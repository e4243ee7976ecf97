#pragma once
// A marker some level objects carry; jumps are recognised by tags alone.

#include "platform/core/reflection.hpp"

namespace glide::level {

/// No fields and no behaviour: creation, start-up, frames and trigger contacts do nothing.
class JumpMarker final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "JUMPS";
};

}  // namespace glide::level
