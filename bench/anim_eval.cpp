// Cost of posing the rider once per frame: the rider prefab with its controller asset, the
// stretch pose played on layer 0 every frame as the game does, and the other layers in the
// states that cost the most (a cross-fade into the jump, the finish dance). Reported in
// microseconds per frame; the goal on a desktop core is well under 10.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/anim/anim_types.hpp"
#include "platform/anim/animation_controller.hpp"
#include "platform/anim/animation_library.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/render_types.hpp"
#include "platform/scene/scene_loader.hpp"

namespace glide::platform {
namespace {

std::filesystem::path assets() {
  if (const char* env = std::getenv("GLIDE_ASSETS"); env != nullptr && *env != '\0') {
    return env;
  }
  return std::filesystem::path(GLIDE_SOURCE_DIR) / "assets";
}

/// A world holding one rider built from its prefab.
struct RiderWorld {
  RiderWorld() {
    world.log().set_quiet(true);
    register_render_types();
    register_anim_types();
    AnimationLibrary::of(world).set_asset_root(assets());
    const SceneLoader loader(assets());
    const nlohmann::json doc = {{"objects", {{{"prefab", "rider"}, {"name", "Rider"}}}}};
    if (const Result<void> loaded = loader.load_document(world, doc, "anim_eval"); !loaded.ok()) {
      failure = loaded.error().line();
      return;
    }
    anim = world.find("Rider")->get_component<AnimationController>();
    if (anim == nullptr || !anim->bind().ok()) {
      failure = anim == nullptr ? "the rider has no Animator" : anim->error();
      anim = nullptr;
    }
  }
  World world;
  AnimationController* anim = nullptr;
  std::string failure;
};

/// One frame's animation work: the game's play of the stretch pose, then the evaluation.
void run(benchmark::State& state, const char* setup) {
  RiderWorld rw;
  if (rw.anim == nullptr) {
    state.SkipWithError(rw.failure.c_str());
    return;
  }
  AnimationController& anim = *rw.anim;
  AnimationSystem& system = AnimationSystem::of(rw.world);
  const std::string which = setup;
  if (which == "dance") {
    anim.set_trigger("DANCE");
  } else if (which == "jump") {
    anim.set_layer_weight(2, 0.8F);
    anim.set_bool("FASTER", true);
  }
  float stretch = 0.0F;
  int frame = 0;
  for (auto _ : state) {
    rw.world.time().begin_frame(1.0 / 60.0);
    // A drag back and forth across the screen, as the rider's per-frame step plays it.
    stretch = stretch > 1.5F ? -0.5F : stretch + 0.01F;
    anim.play("STRECH", 0, stretch);
    if (which == "jump" && frame % 40 == 0) {
      anim.set_trigger(frame % 80 == 0 ? "JUMP" : "LANDING");  // keeps a cross-fade going
    }
    system.evaluate(rw.world);
    ++frame;
  }
  benchmark::DoNotOptimize(rw.world.find("Hips")->transform().local_position());
}

void BM_RiderStretch(benchmark::State& state) {
  run(state, "stretch");
}
void BM_RiderJumpFades(benchmark::State& state) {
  run(state, "jump");
}
void BM_RiderDance(benchmark::State& state) {
  run(state, "dance");
}

BENCHMARK(BM_RiderStretch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RiderJumpFades)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RiderDance)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glide::platform
