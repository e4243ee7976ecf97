#pragma once
// The build list of scenes and single-scene loading by build index at the end of a frame.

#include <filesystem>
#include <map>
#include <string>

#include "platform/core/world.hpp"
#include "platform/scene/scene_loader.hpp"

namespace glide::platform {

/// Scenes by build index, from `<assets>/scenes/NN-name.json`; loads replace every object not
/// marked to survive scene loads.
class SceneManager final : public System {
 public:
  SceneManager(World& world, const std::filesystem::path& assets_root);

  /// The scene manager of a world, null if it has none.
  static SceneManager* of(World& world) { return world.system<SceneManager>(); }

  /// Build index of the scene loaded last; -1 before the first load.
  [[nodiscard]] int active_build_index() const { return active_; }
  /// Whether the build list has a scene at `index`.
  [[nodiscard]] bool has_scene(int index) const { return files_.count(index) != 0; }
  /// Highest build index in the build list, -1 when it is empty.
  [[nodiscard]] int last_build_index() const { return files_.empty() ? -1 : files_.rbegin()->first; }
  [[nodiscard]] const std::map<int, std::filesystem::path>& build_list() const { return files_; }

  /// Asks for the scene at `index` to replace the current one at the end of this frame. An index
  /// that names no scene is not loaded: a warning, and nothing changes.
  void load_scene(int index);
  /// Loads a scene now (start-up and tests); an error leaves the world unchanged.
  Result<void> load_now(int index);
  /// Carries out a requested load (end of frame). Returns the error of a scene that did not load.
  Result<void> process_pending();
  [[nodiscard]] bool load_pending() const { return pending_ >= 0; }
  /// How many scenes have been loaded so far (a change tells that a load happened).
  [[nodiscard]] int load_count() const { return loads_; }
  [[nodiscard]] const SceneLoader& loader() const { return loader_; }

 private:
  World* world_;
  SceneLoader loader_;
  std::map<int, std::filesystem::path> files_;
  int active_ = -1;
  int pending_ = -1;
  int loads_ = 0;
};

}  // namespace glide::platform
