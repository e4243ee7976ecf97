#pragma once
// One frame of the engine, in the fixed order the game relies on:
//  0. the frame's number is set: everything the frame does, input included, carries it
//  1. input (the runner has fed this frame's input; the UI dispatches its clicks)
//  2. start-up of components not started yet
//  3. clocks advance at the time scale that holds now, so a scene paused by its start-ups
//     moves nothing in its first frame (then the services that run on real time: web polls,
//     SDK stand-ins)
//  4. the physics steps that fell due, each followed by its contacts
//  5. per-frame handlers
//  6. routines and delayed calls that fell due, then animation
//  7. after-frame handlers
//  8. drawing (window runner)
//  9. destruction, then a requested scene load; the input edges of the frame are cleared

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/scene/scene_loader.hpp"

namespace glide::platform {

class SceneManager;

/// Points of the frame where subsystems are plugged in.
enum class FramePhase { Input, Clock, Animate, Draw, EndOfFrame };
/// How many phases there are; EndOfFrame stays the last of them.
inline constexpr std::size_t kFramePhaseCount = static_cast<std::size_t>(FramePhase::EndOfFrame) + 1;

/// Runs frames of one world.
class FrameLoop {
 public:
  using Hook = std::function<void(double real_dt)>;

  explicit FrameLoop(World& world) : world_(&world) {}

  /// Adds a hook at a phase; hooks of one phase run in the order they were added.
  void on(FramePhase phase, Hook hook) { hooks_[static_cast<std::size_t>(phase)].push_back(std::move(hook)); }
  /// The simulation stepped in phase 4 (none: the handlers and contacts still run).
  void set_physics(PhysicsStepper* physics) { physics_ = physics; }
  /// The scene manager whose requested loads run at the end of the frame.
  void set_scenes(SceneManager* scenes) { scenes_ = scenes; }

  /// Runs one frame of `real_dt` real seconds. Returns the error of a scene that failed to load.
  Result<void> run_frame(double real_dt);

 private:
  void run(FramePhase phase, double real_dt);

  World* world_;
  PhysicsStepper* physics_ = nullptr;
  SceneManager* scenes_ = nullptr;
  std::array<std::vector<Hook>, kFramePhaseCount> hooks_{};
};

}  // namespace glide::platform
