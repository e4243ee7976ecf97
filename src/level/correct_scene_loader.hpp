#pragma once
// The start-up scene's loader: resumes the level stored on the device.

#include "platform/core/reflection.hpp"

namespace glide::level {

/// Loads the build index stored under "Level" (default 1) before the start-up scene's first frame.
class CorrectSceneLoader final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "CorrectSceneLoader";
  void start() override { load_stored_level(); }

 private:
  void load_stored_level();
};

}  // namespace glide::level
