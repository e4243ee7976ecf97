#pragma once
// The first step of a scene load: the document's object trees, prefabs expanded, as a flat list
// of what will be created, checked for shape before anything exists. Used by the scene loader.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/json_text.hpp"
#include "platform/scene/scene_loader.hpp"

namespace glide::platform {

struct TypeInfo;

/// Most objects one scene load may create, prefab instances included.
inline constexpr std::size_t kMaxSceneObjects = 100000;
/// Deepest an object may sit below its scene's top level, through prefabs too.
inline constexpr int kMaxObjectDepth = kMaxJsonDepth;
/// Deepest prefab instances may nest inside prefabs.
inline constexpr int kMaxPrefabDepth = 8;
/// Most the prefab instances of one load may copy, in the rough bytes of prefab_weight(): each
/// instance copies its prefab, so a few small files that instance each other many times would
/// otherwise fill the memory long before the object count stops them.
inline constexpr std::size_t kMaxPrefabCopy = std::size_t{64} << 20U;

/// Rough bytes a parsed document takes: 16 a value, plus the bytes of its texts and keys.
std::size_t prefab_weight(const nlohmann::json& doc);

/// One component of an object to be created, with the scene's values for its fields.
struct ComponentSpec {
  const TypeInfo* type = nullptr;
  nlohmann::json spec;
};

/// One object of the expanded scene, before anything exists.
struct SceneNode {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  glm::vec3 position{0.0F};
  glm::vec3 rotation{0.0F};
  glm::vec3 scale{1.0F};
  std::vector<ComponentSpec> components;
  int parent = -1;
  int depth = 0;  ///< 0 at the scene's top level
  std::string path;
  std::vector<std::string> segments;  ///< `path` split at '/'
  std::string file;                   ///< the file the object's text comes from
};

/// Splits "A/B/C" into its parts.
std::vector<std::string> split_path(std::string_view path);

/// The prefab files one scene's expansion has read, by name, so each file is read and parsed
/// once, however many instances it has.
class PrefabCache {
 public:
  /// One prefab file as read.
  struct Prefab {
    Result<nlohmann::json> doc = nlohmann::json();  ///< the document, or why it could not be used
    std::size_t weight = 0;
  };
  std::map<std::string, Prefab, std::less<>> entries;
  int reads = 0;  ///< files read so far
};

/// Expands object trees into nodes, reading prefabs through a cache.
class SceneExpander {
 public:
  /// Reads and parses a prefab file.
  using PrefabReader = SceneLoader::PrefabReader;

  SceneExpander(std::filesystem::path prefab_folder, PrefabReader reader, PrefabCache& cache,
                std::vector<SceneNode>& nodes)
      : folder_(std::move(prefab_folder)), reader_(std::move(reader)), cache_(&cache), nodes_(&nodes) {}

  /// Expands the "objects" list of `file`, appending to the nodes in creation order.
  Result<void> expand_list(const nlohmann::json& objects, const std::string& file);

 private:
  using Prefab = PrefabCache::Prefab;

  /// Expands one entry (named `entry` where it has no name of its own) below `parent` (-1: top).
  Result<void> expand(const nlohmann::json& obj, int parent, const std::string& file, const std::string& entry,
                      int prefab_depth);
  /// A prefab instance made whole: a copy of the prefab with the instance's keys and overrides.
  struct Instance {
    nlohmann::json merged;
    std::string prefab_file;  ///< the file its objects now come from
  };
  /// Reads an instance's prefab and merges the instance's keys and overrides into a copy.
  Result<Instance> instantiate(const nlohmann::json& obj, const std::string& file, const std::string& where,
                               int prefab_depth);
  const Prefab& prefab(const std::string& name);
  [[nodiscard]] std::string parent_path(int parent) const;
  [[nodiscard]] int depth_below(int parent) const;

  std::filesystem::path folder_;
  PrefabReader reader_;
  PrefabCache* cache_;
  std::vector<SceneNode>* nodes_;
  std::size_t copied_ = 0;
};

}  // namespace glide::platform
