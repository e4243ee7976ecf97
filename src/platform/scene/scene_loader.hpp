#pragma once
// Reads scene and prefab files into a world. A file is checked whole before anything is
// created, so a bad file leaves the world as it was.

#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/result.hpp"

namespace glide::platform {

class World;
class GameObject;
struct CheckedScene;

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
  /// Creates objects from an already parsed document; `file` names it in errors.
  Result<void> load_document(World& world, const nlohmann::json& doc, const std::string& file) const;
  /// Checks a document whole, references into components included, without touching any world.
  /// Assets it names are read through the caches of `target`, the world it is meant for, if
  /// given, else from this loader's assets folder.
  Result<void> check_document(const nlohmann::json& doc, const std::string& file, World* target = nullptr) const;

  /// Checks a document as `check_document` does and keeps what it expanded, for `create`: a
  /// scene checked before the current one goes is expanded, and each prefab file read, once.
  Result<CheckedScene> check_scene(const nlohmann::json& doc, const std::string& file, World* target = nullptr) const;
  /// Creates a checked scene's objects in `world`, applies its settings, then runs the creation
  /// hooks; on error nothing is created.
  Result<void> create(World& world, const CheckedScene& scene) const;

  [[nodiscard]] const std::filesystem::path& assets_root() const { return assets_; }

 private:
  /// Expands a document through its prefabs and checks its fields, references into `world`'s
  /// future objects and its settings blocks; creates nothing.
  Result<CheckedScene> expand(World& world, const nlohmann::json& doc, const std::string& file) const;
  /// Creates the objects of a checked scene and assigns their fields, running no hook; on error
  /// they are removed again.
  static Result<std::vector<GameObject*>> make_objects(World& world, const CheckedScene& scene);
  /// Removes objects on which no hook has run.
  static void remove_objects(World& world, const std::vector<GameObject*>& objects);
  std::filesystem::path assets_;
  PrefabReader prefab_reader_;
};

}  // namespace glide::platform
