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

class World;

/// A world's cache of controller assets by name ("rider" is <root>/animation/rider.json).
///
/// The asset root is the path given to `set_asset_root` (the engine passes the assets folder it
/// runs with), else "assets" relative to the working directory. Assets
/// never change while the game runs, so each is read at most once; a failed read is remembered
/// too and reports the same line again. Main thread only.
class AnimationLibrary {
 public:
  AnimationLibrary();

  /// The library of a world, made with it.
  static AnimationLibrary& of(World& world);

  /// Sets the folder that holds "animation/"; a different folder drops everything read so far.
  void set_asset_root(std::filesystem::path root);
  /// The folder assets are read from now.
  [[nodiscard]] std::filesystem::path asset_root() const;
  /// The file an asset name stands for.
  [[nodiscard]] std::filesystem::path file_of(std::string_view name) const;

  /// Reads and keeps assets through `other`'s cache from now on, so a world made only to check
  /// a scene does not read the files its target world has read already.
  void share(const AnimationLibrary& other) { cache_ = other.cache_; }

  /// The asset of a name, read on first use; a failure names the file and the entry. Holders
  /// keep it alive past a `clear`.
  Result<std::shared_ptr<const AnimationAsset>> get(std::string_view name);
  /// Stores an asset from JSON under a name, as if read from its file (tools and tests).
  Result<void> put(std::string_view name, const nlohmann::json& doc);
  /// Forgets every asset read or put.
  void clear() { cache_->entries.clear(); }

 private:
  /// An asset as read, or why it could not be.
  using Entry = Result<std::shared_ptr<const AnimationAsset>>;
  /// What libraries that share keep in common.
  struct Cache {
    std::map<std::string, Entry, std::less<>> entries;
    std::filesystem::path root;
  };
  const Entry& load(std::string_view name);
  /// The asset `doc` holds for the file `file`.
  static Entry read(const nlohmann::json& doc, const std::string& file);
  /// The asset of a name, from its file.
  [[nodiscard]] Entry read_file(std::string_view name) const;

  std::shared_ptr<Cache> cache_;
};

}  // namespace glide::platform
