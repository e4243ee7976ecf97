#pragma once
// Where the game finds its assets when --assets does not say: the way a desktop game does, in
// the folder installed beside its executable; the build's own executable, and only it, also in
// the source tree it was built from. An installed or moved copy never reads the source tree.

#include <filesystem>

#include "platform/core/result.hpp"

namespace glide::app {

/// The installed assets relative to the executable's folder ("../share/glidelane/assets" for the
/// usual layout); the build works it out from the install folders it was configured with.
std::filesystem::path installed_assets();

/// The file the build writes beside its own executable: that build's folder and the source
/// tree's assets. It is never installed.
inline constexpr const char* kBuildMarker = "glidelane-build.txt";

/// The assets of the executable in `executable_folder`: its installed assets, else the source
/// tree named by a build marker beside it that was written for this very folder. Fails with one
/// line that names every place looked in.
platform::Result<std::filesystem::path> find_assets(const std::filesystem::path& executable_folder);

/// `find_assets` for the running executable.
platform::Result<std::filesystem::path> find_own_assets();

}  // namespace glide::app
