#pragma once
// Marks the camera rig that the rider hands to the camera pivot at the finish.

#include "platform/core/reflection.hpp"

namespace glide::level {

/// The camera follower: a marker with no fields and no behaviour.
class CameraFollow final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "camfollow";
};

}  // namespace glide::level
