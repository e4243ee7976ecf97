/*
 * Resolves an asset name to a parsed asset and remembers the outcome, good or bad, in the shared
 * Cache. A miss runs load, read_file and read in turn, while put enters at read and skips the
 * disk. Libraries holding the same Cache also share its root, so changing it through one affects
 * them all.
 */
#include "platform/anim/animation_library.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/json_text.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

AnimationLibrary::AnimationLibrary() : cache_(std::make_shared<Cache>()) {}

AnimationLibrary& AnimationLibrary::of(World& world) {
  return world.shared<AnimationLibrary>();
}

void AnimationLibrary::set_asset_root(std::filesystem::path root) {
  if (root == cache_->root) {
    return;
  }
  cache_->root = std::move(root);
  // Entries are keyed by name alone, so those read under the old root would otherwise still
  // answer.
  clear();
}

std::filesystem::path AnimationLibrary::asset_root() const {
  if (!cache_->root.empty()) {
    return cache_->root;
  }
  return "assets";
}

std::filesystem::path AnimationLibrary::file_of(std::string_view name) const {
  return asset_root() / "animation" / (std::string(name) + ".json");
}

Result<std::shared_ptr<const AnimationAsset>> AnimationLibrary::get(std::string_view name) {
  return load(name);
}

AnimationLibrary::Entry AnimationLibrary::read(const nlohmann::json& doc, const std::string& file) {
  Result<AnimationAsset> asset = parse_animation_asset(doc, file);
  if (!asset.ok()) {
    return asset.error();
  }
  return std::shared_ptr<const AnimationAsset>(std::make_shared<AnimationAsset>(std::move(asset.value())));
}

Result<void> AnimationLibrary::put(std::string_view name, const nlohmann::json& doc) {
  Entry e = read(doc, file_of(name).string());
  // Taken before e is moved from. A document that fails to parse still replaces an earlier good
  // entry, and later lookups report its error.
  Result<void> stored = e.ok() ? Result<void>() : Result<void>(e.error());
  cache_->entries.insert_or_assign(std::string(name), std::move(e));
  return stored;
}

AnimationLibrary::Entry AnimationLibrary::read_file(std::string_view name) const {
  if (name.empty()) {
    return fail("no animation controller named (empty name)");
  }
  // Two dots are refused anywhere, so "a..b" fails just as "a/b" does.
  if (name.find("..") != std::string_view::npos || name.find('/') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return fail("'" + std::string(name) + "' is not an animation controller name");
  }
  const std::filesystem::path file = file_of(name);
  Result<nlohmann::json> doc = read_json_file(file);
  if (!doc.ok()) {
    return doc.error();
  }
  return read(*doc, file.string());
}

const AnimationLibrary::Entry& AnimationLibrary::load(std::string_view name) {
  if (auto it = cache_->entries.find(name); it != cache_->entries.end()) {
    return it->second;
  }
  // Failures are stored as well. The reference points into the map and outlives later insertions,
  // but not a clear.
  return cache_->entries.emplace(std::string(name), read_file(name)).first->second;
}

}  // namespace glide::platform
