#pragma once
// Plays a real level headless with scripted input, the way the game is played, and keeps what
// happened: every log line with its frame, the scenes loaded, the store writes and the rider's
// path through the level.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "app/input_script.hpp"
#include "app/options.hpp"
#include "level/player.hpp"
#include "platform/loop/engine.hpp"

namespace glide::testing {

/// What one run did.
struct RunRecord {
  struct Line {
    std::uint64_t frame = 0;
    std::string text;
  };
  std::vector<Line> log;
  std::vector<nlohmann::json> events;  ///< every trace line
  std::vector<glm::vec3> rider;        ///< rider position after each frame (zero when none)

  [[nodiscard]] int count(const std::string& text) const {
    int n = 0;
    for (const auto& l : log) {
      n += l.text == text ? 1 : 0;
    }
    return n;
  }
  [[nodiscard]] std::string summary() const {
    std::string out;
    for (const auto& l : log) {
      const glm::vec3 p = l.frame < rider.size() ? rider[l.frame] : glm::vec3(0.0F);
      out += std::to_string(l.frame) + ":" + l.text + "@z=" + std::to_string(p.z) + " ";
    }
    return out;
  }
};

/// Runs the game headless from `scene` for `frames` frames with a script (JSON text).
inline RunRecord play_level(int scene, const std::string& script_text, std::uint64_t frames,
                            const std::filesystem::path& data_dir, const std::string& assets = {}) {
  RunRecord record;
  std::string error;
  auto script = app::InputScript::parse(script_text, error);
  EXPECT_TRUE(script) << error;
  app::Options options;
  options.headless = true;
  options.scene = scene;
  options.data_dir = data_dir.string();
  options.assets_dir = assets;
  app::register_game_types();
  platform::EngineOptions engine_options = app::engine_options(options);
  engine_options.quiet_log = true;
  platform::Engine engine(engine_options);
  engine.world().trace().set_listener([&](const nlohmann::json& line) {
    record.events.push_back(line);
    if (line["event"] == "log") {
      record.log.push_back({line["frame"].get<std::uint64_t>(), line["text"].get<std::string>()});
    }
  });
  auto err = engine.start(scene);
  EXPECT_FALSE(err) << (err ? err->line() : "");
  record.rider.push_back(glm::vec3(0.0F));
  const app::InputScript::Locator locate = [&engine](const std::string& name) { return app::locate_ui(engine, name); };
  for (std::uint64_t f = 1; f <= frames; ++f) {
    if (script) {
      script->apply(f, engine.world().log().lines(), engine.input(), locate);
    }
    err = engine.frame(options.frame_time);
    EXPECT_FALSE(err) << (err ? err->line() : "");
    const level::PLAYER* rider = engine.world().find_object_of_type<level::PLAYER>();
    record.rider.push_back(rider != nullptr ? rider->transform().world_position() : glm::vec3(0.0F));
  }
  return record;
}

/// A fresh data folder for one test.
inline std::filesystem::path fresh_data_dir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("glide_run_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace glide::testing
