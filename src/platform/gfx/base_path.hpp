#pragma once
// The folder the running executable sits in, as the desktop reports it. An installed game finds
// its data relative to this, wherever its prefix was put or moved.

#include <filesystem>

#include "platform/core/result.hpp"

namespace glide::platform {

/// The running executable's folder (absolute, links resolved); fails with SDL's reason where the
/// system cannot tell.
Result<std::filesystem::path> executable_folder();

}  // namespace glide::platform
