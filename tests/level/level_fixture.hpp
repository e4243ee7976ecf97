#pragma once
// A small engine over fixture scenes, for tests of the level-play and service components.
// The fixture's assets folder links the real prefabs and animations, so fixtures can use them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/game.hpp"
#include "platform/core/game_object.hpp"
#include "platform/input/input_state.hpp"
#include "platform/loop/engine.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/store/key_value_store.hpp"

namespace glide::testing {

/// A temporary assets folder with the given scene files and links to the real prefabs and animations.
class FixtureAssets {
 public:
  explicit FixtureAssets(const std::map<std::string, std::string>& scenes) {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("glide_fixture_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "scenes");
    const std::filesystem::path real = std::filesystem::path(GLIDE_SOURCE_DIR) / "assets";
    for (const char* dir : {"prefabs", "animation"}) {
      if (std::filesystem::exists(real / dir)) {
        std::filesystem::create_directory_symlink(real / dir, root_ / dir);
      }
    }
    for (const auto& [name, text] : scenes) {
      std::ofstream(root_ / "scenes" / name) << text;
    }
    data_ = root_ / "data";
  }
  ~FixtureAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  FixtureAssets(const FixtureAssets&) = delete;
  FixtureAssets& operator=(const FixtureAssets&) = delete;
  FixtureAssets(FixtureAssets&&) = delete;
  FixtureAssets& operator=(FixtureAssets&&) = delete;

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }
  [[nodiscard]] const std::filesystem::path& data() const { return data_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path data_;
};

/// An engine running fixture scenes headless at 60 frames per second.
class Game {
 public:
  explicit Game(const std::filesystem::path& assets, const std::filesystem::path& data,
                platform::EngineOptions options = {}) {
    app::register_game_types();
    options.assets = assets;
    options.data_dir = data.string();
    options.quiet_log = true;
    options.screen = options.screen == glm::ivec2(720, 1280) ? glm::ivec2(1024, 1280) : options.screen;
    engine_ = std::make_unique<platform::Engine>(options);
  }

  /// Loads a scene and fails the test if it does not load.
  void start(int index) {
    auto err = engine_->start(index);
    ASSERT_TRUE(err.ok()) << err.error().line();
  }
  /// Runs frames of 1/60 s.
  void run(int frames = 1, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) {
      auto err = engine_->frame(dt);
      ASSERT_TRUE(err.ok()) << err.error().line();
    }
  }

  platform::World& world() { return engine_->world(); }
  platform::Engine& engine() { return *engine_; }
  platform::InputState& input() { return engine_->input(); }
  platform::KeyValueStore& store() { return *world().system<platform::KeyValueStore>(); }
  platform::GameObject& object(const std::string& name) {
    platform::GameObject* o = world().find(name);
    EXPECT_NE(o, nullptr) << "no object " << name;
    return *o;
  }
  template <class T>
  T& component(const std::string& name) {
    T* c = object(name).get_component<T>();
    EXPECT_NE(c, nullptr) << "no component on " << name;
    return *c;
  }
  [[nodiscard]] int log_count(const std::string& text) { return world().log().count(text); }

 private:
  std::unique_ptr<platform::Engine> engine_;
};

/// A level with everything the screens, the rider and the game manager need, and no physics: a
/// straight path, the rider under its carrier, the camera rig, the effects and the canvas.
/// `complete_variants` sets the length of LCS.
inline std::string screens_scene(int complete_variants = 2, int rating_freq = 2, float path_length = 50.0F) {
  std::string looks;
  std::string names;
  for (int i = 0; i < complete_variants; ++i) {
    looks += std::string(i ? "," : "") + R"({"name": "Look )" + std::to_string(i) + R"(", "active": false})";
    names += std::string(i ? "," : "") + "\"Look " + std::to_string(i) + "\"";
  }
  return R"({"objects": [
    {"name": "Track", "components": [{"type": "Path", "points": [[0, 0, 0], [0, 0, )" +
         std::to_string(path_length) + R"(]]}]},
    {"name": "Carrier", "components": [{"type": "PathFollower", "path": "Track", "speed": 5,
        "on_end": [{"target": "Rider", "component": "PLAYER", "operation": "lastpoint"}]}],
     "children": [
       {"name": "Rider", "components": [{"type": "PLAYER", "cam": "Pivot"}]},
       {"name": "Pivot", "position": [0, 1, 0]},
       {"name": "Rig", "components": [{"type": "camfollow"}], "children": [
         {"name": "Main Camera", "position": [0, 3, -6], "components": [{"type": "Camera", "main": true}]}]}
     ]},
    {"name": "Game Manager", "components": [{"type": "GAMEMANAGER", "myrot": 90, "PE1": "Effect 1", "PE2": "Effect 2"}]},
    {"name": "Effect 1"}, {"name": "Effect 2"},
    {"name": "Rating", "components": [{"type": "RatingController", "ratingFreq": )" +
         std::to_string(rating_freq) + R"(}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect", "anchor_max": [1, 1]},
        {"type": "UIMANAGER", "LEVCOMPL": "Complete", "LEVFAIL": "Failed", "titlepage": "Title",
         "LCS": [)" +
         names + R"(], "LFS": ["Fail Look"], "leveL": "Label", "fill": "Frame"}],
     "children": [
       {"name": "Title", "components": [{"type": "UiRect", "anchor_max": [1, 1]}]},
       {"name": "Label", "components": [{"type": "UiRect"}, {"type": "Text", "text": "LEVEL"}]},
       {"name": "Frame", "components": [{"type": "UiRect", "size": [600, 40]}, {"type": "Image"}],
        "children": [{"name": "Fill", "components": [{"type": "UiRect", "anchor_max": [1, 1]},
                                                      {"type": "Image", "fill": "horizontal", "fill_amount": 0}]}]},
       {"name": "Complete", "active": false, "children": [)" +
         looks + R"(]},
       {"name": "Failed", "active": false, "children": [{"name": "Fail Look", "active": false}]}
     ]}
  ]})";
}

}  // namespace glide::testing
