/*
 * Maps build indices to scene files and swaps scenes in the world. load_scene only notes a
 * request, process_pending carries it out, and load_now checks the new file in full before it
 * unloads the current objects.
 */
#include "platform/scene/scene_manager.hpp"

#include <cctype>
#include <system_error>

#include "platform/core/json_text.hpp"
#include "platform/scene/checked_scene.hpp"

namespace glide::platform {

SceneManager::SceneManager(World& world, const std::filesystem::path& assets_root)
    : world_(&world), loader_(assets_root) {
  // With an error code, a folder that cannot be opened gives an empty loop and a warning instead
  // of an exception.
  std::error_code ec;
  const auto dir = assets_root / "scenes";
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // NN-name.json: two digits, a dash, and the .json ending.
    if (name.size() > 8 && std::isdigit(static_cast<unsigned char>(name[0])) != 0 &&
        std::isdigit(static_cast<unsigned char>(name[1])) != 0 && name[2] == '-' &&
        entry.path().extension() == ".json") {
      // "07-boss.json" gives 0 * 10 + 7 = 7. Of two files with the same number, the one listed
      // later wins.
      files_[(name[0] - '0') * 10 + (name[1] - '0')] = entry.path();
    }
  }
  if (ec) {
    world.log().warning("cannot read the scene folder " + dir.string() + ": " + ec.message());
  }
}

void SceneManager::load_scene(int index) {
  if (!has_scene(index)) {
    world_->log().warning("no scene with build index " + std::to_string(index) + "; staying in this scene");
    return;
  }
  // A later request in the same frame replaces this one.
  pending_ = index;
}

Result<void> SceneManager::load_now(int index) {
  if (!has_scene(index)) {
    return Error{(loader_.assets_root() / "scenes").string(), "", "",
                 "no scene with build index " + std::to_string(index)};
  }
  // Check the file whole before the current scene goes, so a bad file changes nothing.
  const std::string file = files_.at(index).string();
  Result<nlohmann::json> doc = read_json_file(files_.at(index));
  if (!doc.ok()) {
    return doc.error();
  }
  Result<CheckedScene> checked = loader_.check_scene(*doc, file, world_);
  if (!checked.ok()) {
    return checked.error();
  }
  world_->unload_scene_objects();
  // Set before create, since creation hooks run inside it and may ask for the active index.
  active_ = index;
  if (Result<void> loaded = loader_.create(*world_, checked.value()); !loaded.ok()) {
    return loaded;
  }
  ++loads_;
  world_->record("scene", {{"index", index}});
  return {};
}

Result<void> SceneManager::process_pending() {
  if (pending_ < 0) {
    return {};
  }
  const int index = pending_;
  // Cleared first, so a failed load is not retried and a request made by a creation hook survives
  // until the next call.
  pending_ = -1;
  return load_now(index);
}

}  // namespace glide::platform
