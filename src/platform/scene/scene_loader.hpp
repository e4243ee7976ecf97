#pragma once
// Reads scene and prefab files into a world. A file is checked whole before anything is
// created, so a bad file leaves the world as it was.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace glide::platform {

class World;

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
  explicit SceneLoader(std::filesystem::path assets_root) : assets_(std::move(assets_root)) {}

  /// Creates the objects of a scene file in `world` (creation hooks included); on error nothing is created.
  std::optional<SceneError> load(World& world, const std::filesystem::path& file) const;
  /// Creates objects from an already parsed document (tests and tools); `file` names it in errors.
  std::optional<SceneError> load_document(World& world, const nlohmann::json& doc, const std::string& file) const;
  /// Checks a document whole, references into components included, without touching any world.
  std::optional<SceneError> check_document(const nlohmann::json& doc, const std::string& file) const;
  /// Reads and parses a JSON file, reporting syntax errors with line and column.
  static std::optional<SceneError> read_json(const std::filesystem::path& file, nlohmann::json& out);

  [[nodiscard]] const std::filesystem::path& assets_root() const { return assets_; }

 private:
  std::optional<SceneError> build(World& world, const nlohmann::json& doc, const std::string& file,
                                  bool check_only) const;
  std::filesystem::path assets_;
};

}  // namespace glide::platform
