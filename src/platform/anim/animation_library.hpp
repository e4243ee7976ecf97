#pragma once
// Where animation controller assets come from: files under the asset root, read once and kept.

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/anim/animation_asset.hpp"

namespace glide::platform {

/// Process-wide cache of controller assets by name ("rider" is assets/animation/rider.json).
///
/// The asset root is, in order: the path given to `set_asset_root` (the runners pass their
/// `--assets` folder), else the environment variable GLIDE_ASSETS, else "assets" relative to the
/// working directory. Assets never change while the game runs, so each is read at most once;
/// a failed read is remembered too and reports the same line again. Main thread only.
class AnimationLibrary {
 public:
  /// The one library of the process.
  static AnimationLibrary& instance();

  /// Sets the folder that holds "animation/"; drops everything read from the old one.
  static void set_asset_root(std::filesystem::path root);
  /// The folder assets are read from now.
  [[nodiscard]] static std::filesystem::path asset_root();
  /// The file an asset name stands for.
  [[nodiscard]] static std::filesystem::path file_of(std::string_view name);

  /// The asset of a name, read on first use; a failure names the file and the entry. Holders
  /// keep it alive past a `clear`.
  Result<std::shared_ptr<const AnimationAsset>> get(std::string_view name);
  /// Stores an asset from JSON under a name, as if read from its file (tools and tests).
  Result<void> put(std::string_view name, const nlohmann::json& doc);
  /// Forgets every asset read or put.
  void clear() { entries_.clear(); }

 private:
  /// An asset as read, or why it could not be.
  using Entry = Result<std::shared_ptr<const AnimationAsset>>;
  const Entry& load(std::string_view name);
  /// The asset `doc` holds for the file `file`.
  static Entry read(const nlohmann::json& doc, const std::string& file);
  /// The asset of a name, from its file.
  static Entry read_file(std::string_view name);

  std::map<std::string, Entry, std::less<>> entries_;
  std::filesystem::path root_;
};

}  // namespace glide::platform
