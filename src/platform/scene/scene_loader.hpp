#pragma once
// Reads scene and prefab files into a world. A file is checked whole before anything is
// created, so a bad file leaves the world as it was.

#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace glide::platform {

class World;
class PrefabCache;

/// Where a scene file went wrong: file, object path and field, and what is wrong.
struct SceneError {
  std::string file;
  std::string object;  ///< path of the object, empty for file-level errors
  std::string field;   ///< "component.field", a key, or empty
  std::string message;
  /// The one line that reports it.
  [[nodiscard]] std::string line() const;
};

/// Loads scene files; prefabs are looked up under `<assets>/prefabs/`.
class SceneLoader {
 public:
  /// Reads a prefab file into `out`: "" or the one line that says what is wrong.
  using PrefabReader = std::function<std::string(const std::filesystem::path& file, nlohmann::json& out)>;

  explicit SceneLoader(std::filesystem::path assets_root);

  /// Reads prefabs through `reader` instead of from their files (tests and tools that hold them in memory).
  void set_prefab_reader(PrefabReader reader) { prefab_reader_ = std::move(reader); }

  /// Creates the objects of a scene file in `world` (creation hooks included); on error nothing is created.
  std::optional<SceneError> load(World& world, const std::filesystem::path& file) const;
  /// Creates objects from an already parsed document; `file` names it in errors. A check and
  /// the load of the same document may share `prefabs`, so each prefab file is read once.
  std::optional<SceneError> load_document(World& world, const nlohmann::json& doc, const std::string& file,
                                          PrefabCache* prefabs = nullptr) const;
  /// Checks a document whole, references into components included, without touching any world.
  std::optional<SceneError> check_document(const nlohmann::json& doc, const std::string& file,
                                           PrefabCache* prefabs = nullptr) const;
  /// Reads and parses a JSON file; every failure (syntax, a number no double holds, nesting too
  /// deep, a file too large) comes back as an error with line and column where known.
  static std::optional<SceneError> read_json(const std::filesystem::path& file, nlohmann::json& out);

  [[nodiscard]] const std::filesystem::path& assets_root() const { return assets_; }

 private:
  std::optional<SceneError> build(World& world, const nlohmann::json& doc, const std::string& file, bool check_only,
                                  PrefabCache* prefabs) const;
  std::filesystem::path assets_;
  PrefabReader prefab_reader_;
};

}  // namespace glide::platform
