#include "app/assets_location.hpp"

#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/json_text.hpp"
#include "platform/gfx/base_path.hpp"

#ifndef GLIDE_INSTALLED_ASSETS
#error "the build defines GLIDE_INSTALLED_ASSETS, the assets' folder relative to the executable's"
#endif

namespace glide::app {

namespace {

/// A folder is the assets when it holds the scenes; anything else (an empty folder left by an
/// uninstall, a file) is not, and the search goes on.
bool holds_assets(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder / "scenes", ec);
}

std::string quoted(const std::filesystem::path& path) {
  return "'" + platform::printable(path.string(), 300) + "'";
}

/// What a build marker says: the build folder it was written for and the source tree's assets.
struct BuildMarker {
  std::filesystem::path build;
  std::filesystem::path assets;
};

/// Reads "build DIR" and "assets DIR" lines; '#' starts a comment line.
platform::Result<BuildMarker> read_marker(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    return platform::fail("cannot read it");
  }
  BuildMarker marker;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    const std::size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (key == "build") {
      marker.build = value;
    } else if (key == "assets") {
      marker.assets = value;
    }
  }
  if (marker.build.empty() || marker.assets.empty()) {
    return platform::fail("it does not name a build folder and an assets folder");
  }
  return marker;
}

}  // namespace

std::filesystem::path installed_assets() {
  return GLIDE_INSTALLED_ASSETS;
}

platform::Result<std::filesystem::path> find_assets(const std::filesystem::path& executable_folder) {
  std::vector<std::string> looked;
  const std::filesystem::path installed = (executable_folder / installed_assets()).lexically_normal();
  if (holds_assets(installed)) {
    return installed;
  }
  looked.push_back(quoted(installed) + " (installed beside the executable)");

  std::string note;
  const std::filesystem::path marker_file = executable_folder / kBuildMarker;
  std::error_code ec;
  if (std::filesystem::exists(marker_file, ec)) {
    platform::Result<BuildMarker> marker = read_marker(marker_file);
    if (!marker.ok()) {
      note = "; " + quoted(marker_file) + ": " + marker.error().message;
    } else if (!std::filesystem::equivalent(marker.value().build, executable_folder, ec)) {
      // A build folder copied or moved elsewhere is a copy like any other: it does not reach
      // back into the tree it was built from.
      note = "; " + quoted(marker_file) + " was written for the build in " + quoted(marker.value().build) +
             ", not for this folder";
    } else if (holds_assets(marker.value().assets)) {
      return marker.value().assets;
    } else {
      looked.push_back(quoted(marker.value().assets) + " (the source tree of this build)");
    }
  }

  std::string line = "no assets folder found: looked in ";
  for (std::size_t i = 0; i < looked.size(); ++i) {
    line += (i == 0 ? "" : " and ") + looked[i];
  }
  return platform::fail(line + note + "; give one with --assets DIR");
}

platform::Result<std::filesystem::path> find_own_assets() {
  platform::Result<std::filesystem::path> folder = platform::executable_folder();
  if (!folder.ok()) {
    return platform::fail("no assets folder found: " + folder.error().message + "; give one with --assets DIR");
  }
  return find_assets(folder.value());
}

}  // namespace glide::app
