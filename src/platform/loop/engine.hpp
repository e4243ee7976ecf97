#pragma once
// The engine as the runners use it: one world with every subsystem plugged into the frame loop.

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/world.hpp"
#include "platform/loop/frame_loop.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/sdk/sdk_services.hpp"

namespace glide::platform {

class InputState;
class SceneManager;
class UiSystem;
class WebSystem;
class PhysicsSystem;
class AnimationSystem;

/// How a run is set up.
struct EngineOptions {
  std::filesystem::path assets;  ///< the assets folder
  std::string data_dir;          ///< where the store lives; empty: the user's data directory
  std::string trace_file;        ///< empty: no trace file
  std::uint64_t seed = 1;
  glm::ivec2 screen{720, 1280};
  bool quiet_log = false;  ///< tests: nothing on standard error
  SdkOptions sdk;          ///< how the stand-in services behave, handed to them as it is
};

/// Registers every platform component type and settings block for scene files (idempotent).
void register_platform_types();

/// A world with its subsystems, driven one frame at a time.
class Engine {
 public:
  /// An engine for a run; it fails when the trace file cannot be written.
  static Result<std::unique_ptr<Engine>> create(const EngineOptions& options);
  /// An engine that writes no trace file (tests, tools); one that should is made by create().
  explicit Engine(const EngineOptions& options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  Engine(Engine&&) = delete;
  Engine& operator=(Engine&&) = delete;

  /// Loads the first scene.
  Result<void> start(int build_index);
  /// Runs one frame of `real_dt` seconds; fails with the error of a scene load that failed.
  Result<void> frame(double real_dt);

  [[nodiscard]] World& world() { return *world_; }
  [[nodiscard]] FrameLoop& loop() { return *loop_; }
  [[nodiscard]] SceneManager& scenes() { return *scenes_; }
  [[nodiscard]] InputState& input() { return *input_; }
  [[nodiscard]] UiSystem& ui() { return *ui_; }

 private:
  Engine(const EngineOptions& options, std::unique_ptr<Trace> trace);
  Result<void> check_loaded_scene(int loads_before);
  std::unique_ptr<World> world_;
  std::unique_ptr<FrameLoop> loop_;
  SceneManager* scenes_ = nullptr;
  InputState* input_ = nullptr;
  UiSystem* ui_ = nullptr;
  WebSystem* web_ = nullptr;
  PhysicsSystem* physics_ = nullptr;
  AnimationSystem* animation_ = nullptr;
};

}  // namespace glide::platform
