#include "platform/anim/animation_library.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/json_text.hpp"

namespace glide::platform {

AnimationLibrary& AnimationLibrary::instance() {
  static AnimationLibrary library;
  return library;
}

void AnimationLibrary::set_asset_root(std::filesystem::path root) {
  AnimationLibrary& lib = instance();
  lib.root_ = std::move(root);
  lib.clear();
}

std::filesystem::path AnimationLibrary::asset_root() {
  const AnimationLibrary& lib = instance();
  if (!lib.root_.empty()) {
    return lib.root_;
  }
  if (const char* env = std::getenv("GLIDE_ASSETS"); env != nullptr && *env != '\0') {
    return env;
  }
  return "assets";
}

std::filesystem::path AnimationLibrary::file_of(std::string_view name) {
  return asset_root() / "animation" / (std::string(name) + ".json");
}

std::shared_ptr<const AnimationAsset> AnimationLibrary::get(std::string_view name, std::string& error) {
  Entry& e = load(name);
  error = e.error;
  return e.asset;
}

std::string AnimationLibrary::put(std::string_view name, const nlohmann::json& doc) {
  Entry e;
  auto asset = std::make_unique<AnimationAsset>();
  if (parse_animation_asset(doc, file_of(name).string(), *asset, e.error)) {
    e.asset = std::move(asset);
  }
  std::string error = e.error;
  entries_.insert_or_assign(std::string(name), std::move(e));
  return error;
}

AnimationLibrary::Entry& AnimationLibrary::load(std::string_view name) {
  if (auto it = entries_.find(name); it != entries_.end()) {
    return it->second;
  }
  const std::filesystem::path file = file_of(name);
  Entry e;
  if (name.empty()) {
    e.error = "no animation controller named (empty name)";
  } else if (name.find("..") != std::string_view::npos || name.find('/') != std::string_view::npos ||
             name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    e.error = "'" + std::string(name) + "' is not an animation controller name";
  } else {
    nlohmann::json doc;
    e.error = read_json_file(file, doc);
    if (e.error.empty()) {
      auto asset = std::make_unique<AnimationAsset>();
      if (parse_animation_asset(doc, file.string(), *asset, e.error)) {
        e.asset = std::move(asset);
      }
    }
  }
  return entries_.emplace(std::string(name), std::move(e)).first->second;
}

}  // namespace glide::platform
