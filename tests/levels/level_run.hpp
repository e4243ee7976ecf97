#pragma once
// Plays a real level headless with scripted input, the way the game is played, and keeps what
// happened: every log line with its frame, the scenes loaded, the store writes, the rider's path
// through the level, where its skates were and how full the progress bar was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "app/input_script.hpp"
#include "app/options.hpp"
#include "level/player.hpp"
#include "level/skate.hpp"
#include "platform/loop/engine.hpp"
#include "platform/ui/image.hpp"

namespace glide::testing {

/// What one run did.
struct RunRecord {
  struct Line {
    std::uint64_t frame = 0;
    std::string text;
  };
  std::vector<Line> log;
  std::vector<nlohmann::json> events;            ///< every trace line
  std::vector<glm::vec3> rider;                  ///< rider position after each frame (zero when none)
  std::vector<float> carrier;                    ///< how far along its path the rider's carrier was
  std::vector<std::array<glm::vec3, 2>> skates;  ///< both skates after each frame, left first
  std::vector<float> progress;                   ///< the progress bar's fill after each frame
  std::uint64_t frames_run = 0;

  [[nodiscard]] int count(const std::string& text) const {
    int n = 0;
    for (const auto& l : log) {
      n += l.text == text ? 1 : 0;
    }
    return n;
  }
  /// First frames of the happenings that write this text: a line fewer than `apart` frames after
  /// the previous one is the same happening (a take-off is written in each frame until the
  /// physics step launches).
  [[nodiscard]] std::vector<std::uint64_t> happening_frames(const std::string& text, std::uint64_t apart = 20) const {
    std::vector<std::uint64_t> out;
    std::optional<std::uint64_t> last;
    for (const auto& l : log) {
      if (l.text == text) {
        if (!last || l.frame - *last >= apart) {
          out.push_back(l.frame);
        }
        last = l.frame;
      }
    }
    return out;
  }
  [[nodiscard]] int happenings(const std::string& text, std::uint64_t apart = 20) const {
    return static_cast<int>(happening_frames(text, apart).size());
  }
  /// Frame of the first log line with this text, or -1.
  [[nodiscard]] long first(const std::string& text) const {
    for (const auto& l : log) {
      if (l.text == text) {
        return static_cast<long>(l.frame);
      }
    }
    return -1;
  }
  /// Trace events of one kind.
  [[nodiscard]] std::vector<nlohmann::json> of_kind(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events) {
      if (e["event"] == kind) {
        out.push_back(e);
      }
    }
    return out;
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

/// How a run is set up besides its input.
struct RunSetup {
  std::string assets;      ///< empty: the real assets
  std::string stop_after;  ///< stop a few frames after the first log line with this text
  double frame_time = 1.0 / 60.0;
  std::uint64_t frames_after_stop = 5;
  std::function<bool(const RunRecord&)> until;  ///< stop once this holds after a frame
  double ad_duration = 5.0;                     ///< seconds an interstitial stays up
};

/// Gives a frame its input before it runs.
using Feed = std::function<void(platform::Engine& engine, std::uint64_t frame)>;

/// Runs the game headless from `scene` (0: through the start-up scene) for up to `frames` frames,
/// with `feed` giving each frame its input, and records what happened.
inline RunRecord play(int scene, std::uint64_t frames, const std::filesystem::path& data_dir, const RunSetup& setup,
                      const Feed& feed) {
  RunRecord record;
  app::Options options;
  options.headless = true;
  options.scene = scene;
  options.engine.data_dir = data_dir.string();
  options.engine.assets =
      setup.assets.empty() ? std::filesystem::path(GLIDE_SOURCE_DIR) / "assets" : std::filesystem::path(setup.assets);
  options.frame_time = setup.frame_time;
  options.engine.sdk.ads.duration = setup.ad_duration;
  options.engine.quiet_log = true;
  app::register_game_types();
  platform::Engine engine(options.engine);
  engine.world().trace().set_listener([&](const nlohmann::json& line) {
    record.events.push_back(line);
    if (line["event"] == "log") {
      record.log.push_back({line["frame"].get<std::uint64_t>(), line["text"].get<std::string>()});
    }
  });
  auto err = engine.start(scene);
  EXPECT_TRUE(err.ok()) << err.error().line();
  record.rider.emplace_back(0.0F);
  record.carrier.push_back(0.0F);
  record.skates.push_back({});
  record.progress.push_back(0.0F);
  std::optional<std::uint64_t> stop_at;
  for (std::uint64_t f = 1; f <= frames && (!stop_at || f <= *stop_at); ++f) {
    feed(engine, f);
    err = engine.frame(options.frame_time);
    EXPECT_TRUE(err.ok()) << err.error().line();
    record.frames_run = f;
    const level::Player* rider = engine.world().find_object_of_type<level::Player>();
    record.rider.push_back(rider != nullptr ? rider->transform().world_position() : glm::vec3(0.0F));
    const platform::Transform* carrier = rider != nullptr ? rider->transform().parent() : nullptr;
    record.carrier.push_back(carrier != nullptr ? carrier->world_position().z : 0.0F);
    std::array<glm::vec3, 2> feet{};
    const std::vector<level::Skate*> pair = engine.world().find_objects_of_type<level::Skate>();
    if (pair.size() == 2) {
      feet = {pair[0]->transform().world_position(), pair[1]->transform().world_position()};
      if (feet[0].x > feet[1].x) {
        std::swap(feet[0], feet[1]);
      }
    }
    record.skates.push_back(feet);
    const platform::GameObject* fill = engine.world().find("Progress Fill");
    const platform::Image* bar = fill != nullptr ? fill->get_component<platform::Image>() : nullptr;
    record.progress.push_back(bar != nullptr ? bar->fill_amount() : 0.0F);
    if (!stop_at && !setup.stop_after.empty() && record.count(setup.stop_after) > 0) {
      stop_at = f + setup.frames_after_stop;
    }
    if (setup.until && setup.until(record)) {
      break;
    }
  }
  return record;
}

/// Runs the game headless from `scene` with a script (JSON text), fed as the headless runner does.
inline RunRecord play_level(int scene, const std::string& script_text, std::uint64_t frames,
                            const std::filesystem::path& data_dir, const RunSetup& setup = {}) {
  platform::Result<app::InputScript> parsed = app::InputScript::parse(script_text);
  EXPECT_TRUE(parsed.ok()) << parsed.error().line();
  app::InputScript script = parsed.ok() ? std::move(parsed.value()) : app::InputScript();
  return play(scene, frames, data_dir, setup,
              [&script](platform::Engine& engine, std::uint64_t f) { app::feed_frame(engine, script, f); });
}

/// The file of build index `index` in a folder of `NN-name.json` files; empty when there is none.
inline std::filesystem::path numbered_file(const std::filesystem::path& folder, int index) {
  char prefix[4];
  std::snprintf(prefix, sizeof prefix, "%02d-", index);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".json") {
      return entry.path();
    }
  }
  return {};
}

inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The real scene of a level and its good-run script.
inline std::filesystem::path level_scene_file(int level) {
  return numbered_file(std::filesystem::path(GLIDE_SOURCE_DIR) / "assets/scenes", level);
}
inline std::filesystem::path good_run_file(int level) {
  return numbered_file(std::filesystem::path(GLIDE_SOURCE_DIR) / "tests/levels", level);
}

/// The number of level scenes in the build (build indices 1 and up).
constexpr int kLevelCount = 10;

/// A fresh data folder for one test.
inline std::filesystem::path fresh_data_dir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("glide_run_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace glide::testing
