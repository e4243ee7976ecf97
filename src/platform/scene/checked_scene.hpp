#pragma once
// A scene document after its check: what the scene loader creates in a world, so a scene that
// is checked before the current one goes is expanded and checked only once.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene/scene_expander.hpp"

namespace glide::platform {

/// A scene expanded through its prefabs and checked whole, fields, references and settings.
struct CheckedScene {
  std::string file;                                    ///< the scene file, for errors
  std::vector<SceneNode> nodes;                        ///< what will be created, parents before children
  nlohmann::json settings = nlohmann::json::object();  ///< the scene's settings blocks
};

}  // namespace glide::platform
