#include "platform/loop/engine.hpp"

#include "platform/input/input_state.hpp"
#include "platform/path/path_types.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/render_types.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/store/key_value_store.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_types.hpp"

namespace glide::platform {

void register_platform_types() {
  register_path_types();
  register_render_types();
  register_ui_types();
}

Engine::Engine(const EngineOptions& options) : options_(options), world_(std::make_unique<World>()) {
  World& w = *world_;
  w.log().set_quiet(options.quiet_log);
  if (!options.trace_file.empty()) {
    auto trace = std::make_unique<Trace>(options.trace_file);
    if (!trace->ok()) {
      error_ = "cannot write the trace file " + options.trace_file;
    }
    w.set_trace(std::move(trace));
  }
  w.random().seed(options.seed);
  register_platform_types();

  input_ = &w.add_system(std::make_unique<InputState>());
  input_->set_screen_size(options.screen);
  w.add_system(KeyValueStore::open(w, options.data_dir));
  ui_ = &w.add_system(std::make_unique<UiSystem>());
  scenes_ = &w.add_system(std::make_unique<SceneManager>(w, options.assets));
  RenderSettings::of(w);

  loop_ = std::make_unique<FrameLoop>(w);
  loop_->set_scenes(scenes_);
  loop_->on(FramePhase::Input, [this](double) {
    ui_->layout(*world_, input_->screen_size());
    ui_->dispatch_input(*world_, *input_);
  });
  loop_->on(FramePhase::EndOfFrame, [this](double) { input_->end_frame(); });
}

Engine::~Engine() = default;

std::optional<SceneError> Engine::start(int build_index) { return scenes_->load_now(build_index); }

std::optional<SceneError> Engine::frame(double real_dt) { return loop_->run_frame(real_dt); }

}  // namespace glide::platform
