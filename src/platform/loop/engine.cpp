/*
 * Builds a world, adds the subsystems to it and hooks them into the phases of a frame loop. The
 * world owns the systems, while the engine keeps plain pointers to them for its hooks and
 * accessors. A run begins with start(), which loads a scene at once, and goes on with one frame()
 * per tick. Both compare the scene load count before and after, so animators are bound whenever a
 * new scene has come in.
 */
#include "platform/loop/engine.hpp"

#include <cassert>

#include "platform/anim/anim_types.hpp"
#include "platform/anim/animation_library.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/core/reflection.hpp"
#include "platform/input/input_state.hpp"
#include "platform/path/path_types.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/physics_types.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/render_types.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/sdk/sdk_services.hpp"
#include "platform/store/key_value_store.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_types.hpp"
#include "platform/web/web_system.hpp"

namespace glide::platform {

void register_platform_types() {
  register_physics_types();
  register_anim_types();
  register_path_types();
  register_render_types();
  register_ui_types();
}

Result<std::unique_ptr<Engine>> Engine::create(const EngineOptions& options) {
  // Opened before any world exists, so an unwritable trace file fails without building an engine.
  std::unique_ptr<Trace> trace;
  if (!options.trace_file.empty()) {
    Result<std::unique_ptr<Trace>> opened = Trace::open(options.trace_file);
    if (!opened.ok()) {
      return opened.error();
    }
    trace = std::move(opened.value());
  }
  // The constructor is private to create() and to the one that writes no trace.
  return std::unique_ptr<Engine>(new Engine(options, std::move(trace)));
}

Engine::Engine(const EngineOptions& options) : Engine(options, nullptr) {
  assert(options.trace_file.empty() && "an engine that writes a trace file is made by Engine::create()");
}

// Both ways of making an engine end here; a null `trace` leaves the world's trace unset.
Engine::Engine(const EngineOptions& options, std::unique_ptr<Trace> trace) : world_(std::make_unique<World>()) {
  World& w = *world_;
  w.log().set_quiet(options.quiet_log);
  if (trace != nullptr) {
    w.set_trace(std::move(trace));
  }
  w.random().seed(options.seed);
  register_platform_types();
  AnimationLibrary::of(w).set_asset_root(options.assets);

  input_ = &w.add_system(std::make_unique<InputState>());
  input_->set_screen_size(options.screen);
  w.add_system(KeyValueStore::open(w, options.data_dir));
  ui_ = &w.add_system(std::make_unique<UiSystem>());
  scenes_ = &w.add_system(std::make_unique<SceneManager>(w, options.assets));
  RenderSettings::of(w);
  web_ = &w.add_system(std::make_unique<WebSystem>(w));
  physics_ = &w.add_system(std::make_unique<PhysicsSystem>(w));
  animation_ = &AnimationSystem::of(w);
  add_sdk_services(w, options.sdk);

  loop_ = std::make_unique<FrameLoop>(w);
  loop_->set_scenes(scenes_);
  loop_->set_physics(physics_);
  loop_->on(FramePhase::Animate, [this](double) { animation_->evaluate(*world_); });
  // Layout comes first, so clicks are dispatched against rectangles computed for this frame's
  // screen size.
  loop_->on(FramePhase::Input, [this](double) {
    ui_->layout(*world_, input_->screen_size());
    ui_->dispatch_input(*world_, *input_);
  });
  // These get real seconds, not scaled ones, so they go on while the time scale is 0.
  loop_->on(FramePhase::Clock, [this](double real_dt) {
    if (KeyValueStore* store = world_->system<KeyValueStore>()) {
      store->tick();  // commits what another program's lock kept out of the file, once it is free
    }
    web_->poll();
    tick_sdk_services(*world_, real_dt);
  });
  loop_->on(FramePhase::EndOfFrame, [this](double) { input_->end_frame(); });
}

// Members go in reverse order of declaration: loop_ and its hooks are destroyed before world_ and
// the systems they point to.
Engine::~Engine() = default;

Result<void> Engine::check_loaded_scene(int loads_before) {
  // An unchanged count means no new scene: 2 before and 2 after returns success, 2 and then 3
  // binds the animators.
  if (scenes_->load_count() == loads_before) {
    return {};
  }
  // Animation assets name bones of the scene's objects; only now can they be checked.
  return bind_animators(*world_);
}

Result<void> Engine::start(int build_index) {
  const int before = scenes_->load_count();
  if (Result<void> loaded = scenes_->load_now(build_index); !loaded.ok()) {
    return loaded;
  }
  return check_loaded_scene(before);
}

Result<void> Engine::frame(double real_dt) {
  // Read before the loop runs, as a requested load happens inside run_frame(), after drawing.
  const int before = scenes_->load_count();
  if (Result<void> ran = loop_->run_frame(real_dt); !ran.ok()) {
    return ran;
  }
  return check_loaded_scene(before);
}

}  // namespace glide::platform
