#pragma once
// Reads scene and prefab files into a world. A file is checked whole before anything is
// created, so a bad file leaves the world as it was.

#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/result.hpp"

namespace glide::platform {

class World;
class PrefabCache;

/// Loads scene files; prefabs are looked up under `<assets>/prefabs/`.
class SceneLoader {
 public:
  /// Reads and parses a prefab file.
  using PrefabReader = std::function<Result<nlohmann::json>(const std::filesystem::path& file)>;

  explicit SceneLoader(std::filesystem::path assets_root);

  /// Reads prefabs through `reader` instead of from their files (tests and tools that hold them in memory).
  void set_prefab_reader(PrefabReader reader) { prefab_reader_ = std::move(reader); }

  /// Creates the objects of a scene file in `world` (creation hooks included); on error nothing is created.
  Result<void> load(World& world, const std::filesystem::path& file) const;
  /// Creates objects from an already parsed document; `file` names it in errors. A check and
  /// the load of the same document may share `prefabs`, so each prefab file is read once.
  Result<void> load_document(World& world, const nlohmann::json& doc, const std::string& file,
                             PrefabCache* prefabs = nullptr) const;
  /// Checks a document whole, references into components included, without touching any world.
  /// Assets it names are read through the caches of `target`, the world it is meant for, if
  /// given, else from this loader's assets folder.
  Result<void> check_document(const nlohmann::json& doc, const std::string& file, PrefabCache* prefabs = nullptr,
                              World* target = nullptr) const;

  [[nodiscard]] const std::filesystem::path& assets_root() const { return assets_; }

 private:
  Result<void> build(World& world, const nlohmann::json& doc, const std::string& file, bool check_only,
                     PrefabCache* prefabs) const;
  std::filesystem::path assets_;
  PrefabReader prefab_reader_;
};

}  // namespace glide::platform
