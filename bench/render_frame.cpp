// Frame time of a level-sized scene drawn offscreen at 1080 x 1920: about 150 mesh renderers
// under level fog with the horizon haze, a sun, a UI with a panel, a progress bar, buttons and
// text quads, and in a second case the finish confetti. Reports the median and 90th
// percentile of 300 frames.
//
// Run with SDL_VIDEODRIVER=offscreen on a machine without a display (set here when unset).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/gfx/renderer_3d.hpp"
#include "platform/gfx/window.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_effect.hpp"
#include "platform/render/render_settings.hpp"

namespace glide::platform {
namespace {

// Also the fixed iteration count of both benchmarks, so the percentiles come from this many
// samples.
constexpr int kFrames = 300;

// Returns the renderer so that a caller can go on to reparent the object, as the rider's parts do.
MeshRenderer& mesh(World& w, MeshShape shape, glm::vec3 pos, glm::vec3 scale, glm::vec4 color) {
  GameObject& o = w.create_object("m");
  o.transform().set_local_position(pos);
  o.transform().set_local_scale(scale);
  MeshRenderer& r = o.add_component<MeshRenderer>();
  r.set_shape(shape);
  r.set_color(color);
  return r;
}

// A 200-unit level along +Z, like the game's: track pieces, posts, pads, ramps, obstacles,
// decorations and a rider built of parts.
int build_level(World& w) {
  RenderSettings& s = RenderSettings::of(w);
  s.clear_color = {0.62F, 0.82F, 0.98F, 1.0F};
  s.fog = {true, FogMode::Linear, glm::vec4(1.0F), 15.0F, 60.0F};
  s.horizon_haze = 10.0F;
  GameObject& sun = w.create_object("Sun");
  sun.transform().set_local_euler({50, -30, 0});
  sun.add_component<Light>();
  // Kept by hand next to the calls to mesh(): 1 + 10 + 60 + 20 + 8 + 30 + 12 + 10 rider parts + 12
  // = 163. A new mesh needs its own increment, or the "meshes" counter goes wrong.
  int count = 0;
  mesh(w, MeshShape::Plane, {0, -0.6F, 100}, {120, 1, 260}, {0.55F, 0.85F, 0.5F, 1});
  ++count;
  for (int i = 0; i < 10; ++i) {
    // Pieces 19.5 long every 20 leave gaps of 0.5; their tops are at y = 0, where the pads and
    // obstacle boxes rest.
    mesh(w, MeshShape::Box, {0, -0.25F, 10.0F + 20.0F * static_cast<float>(i)}, {6, 0.5F, 19.5F},
         {0.93F, 0.94F, 0.97F, 1});
    ++count;
  }
  for (int i = 0; i < 30; ++i) {
    const float z = 7.0F * static_cast<float>(i);
    mesh(w, MeshShape::Cylinder, {-3.4F, 0.4F, z}, {0.3F, 0.4F, 0.3F}, {1.0F, 0.45F, 0.55F, 1});
    mesh(w, MeshShape::Cylinder, {3.4F, 0.4F, z}, {0.3F, 0.4F, 0.3F}, {0.35F, 0.6F, 1.0F, 1});
    count += 2;
  }
  for (int i = 0; i < 20; ++i) {
    // Three lanes in turn at -1.8, 0 and 1.8: i = 5 gives 5 % 3 - 1 = 1, so x = 1.8.
    const float x = (i % 3 - 1) * 1.8F;
    mesh(w, MeshShape::Box, {x, 0.05F, 8.0F + 10.0F * static_cast<float>(i)}, {1.8F, 0.1F, 2.2F},
         i % 2 == 0 ? glm::vec4(1.0F, 0.82F, 0.2F, 1) : glm::vec4(0.3F, 0.75F, 1.0F, 1));
    ++count;
  }
  for (int i = 0; i < 8; ++i) {
    mesh(w, MeshShape::Wedge, {(i % 2 == 0 ? 1.2F : -1.2F), 0.6F, 22.0F + 24.0F * static_cast<float>(i)}, {3, 1.2F, 4},
         {1.0F, 0.6F, 0.25F, 1});
    ++count;
  }
  for (int i = 0; i < 30; ++i) {
    const float x = static_cast<float>(i % 5) - 2.0F;
    const float z = 14.0F + 6.3F * static_cast<float>(i);
    // Every third obstacle is a cylinder: 10 cylinders and 20 boxes.
    if (i % 3 == 0) {
      mesh(w, MeshShape::Cylinder, {x, 1.0F, z}, {0.8F, 1.0F, 0.8F}, {0.8F, 0.55F, 1.0F, 1});
    } else {
      mesh(w, MeshShape::Box, {x, 0.6F, z}, {1.2F, 1.2F, 1.2F}, {0.95F, 0.3F, 0.35F, 1});
    }
    ++count;
  }
  for (int i = 0; i < 12; ++i) {
    mesh(w, MeshShape::Sphere, {(i % 2 == 0 ? -6.0F : 6.0F), 1.0F, 5.0F + 16.0F * static_cast<float>(i)}, {2, 2, 2},
         {0.6F, 0.4F, 1.0F, 1});
    ++count;
  }
  // The rider: body, head, arms, legs and skates.
  GameObject& rider = w.create_object("Rider");
  rider.transform().set_local_position({0, 0, 3});
  // Positions are relative to the rider, so run() moves the whole figure by moving one transform.
  auto part = [&](MeshShape shape, glm::vec3 pos, glm::vec3 scale, glm::vec4 color) {
    MeshRenderer& r = mesh(w, shape, pos, scale, color);
    r.transform().set_parent(&rider.transform(), false);
    ++count;
  };
  part(MeshShape::Capsule, {0, 1.0F, 0}, {0.5F, 0.35F, 0.4F}, {0.15F, 0.7F, 0.7F, 1});
  part(MeshShape::Sphere, {0, 1.6F, 0}, {0.4F, 0.4F, 0.4F}, {1.0F, 0.85F, 0.7F, 1});
  for (float side : {-1.0F, 1.0F}) {
    part(MeshShape::Capsule, {0.4F * side, 1.1F, 0}, {0.15F, 0.3F, 0.15F}, {0.15F, 0.7F, 0.7F, 1});
    part(MeshShape::Capsule, {0.6F * side, 1.0F, 0}, {0.12F, 0.25F, 0.12F}, {1.0F, 0.85F, 0.7F, 1});
    part(MeshShape::Capsule, {0.15F * side, 0.45F, 0}, {0.18F, 0.25F, 0.18F}, {0.2F, 0.25F, 0.5F, 1});
    part(MeshShape::Box, {0.15F * side, 0.08F, 0.05F}, {0.18F, 0.12F, 0.5F}, {1.0F, 0.3F, 0.4F, 1});
  }
  for (int i = 0; i < 12; ++i) {
    mesh(w, MeshShape::Box, {(i % 2 == 0 ? -9.0F : 9.0F), 2.0F, 12.0F + 15.0F * static_cast<float>(i)}, {2, 4, 2},
         {0.9F, 0.92F, 1.0F, 1});
    ++count;
  }
  // run() finds this object and "Rider" by name and dereferences them unchecked, so the names have
  // to match. It also repeats the start positions set here.
  GameObject& cam = w.create_object("Main Camera");
  cam.transform().set_local_position({0, 4.5F, -5});
  cam.transform().set_local_euler({18, 0, 0});
  cam.add_component<Camera>().is_main = true;
  return count;
}

// Fills the atlas and queues 28 quads, 4 flat ones and 24 glyphs. The list only points at the
// atlas, which must outlive it.
void build_ui(UiDrawList& ui, UiAtlas& atlas, glm::vec2 screen) {
  atlas.width = 512;
  atlas.height = 512;
  atlas.alpha.assign(512 * 512, 0);
  for (std::size_t i = 0; i < atlas.alpha.size(); ++i) {
    // Repeatable noise from bits 24 to 31 of the product: texel 1 gets 158, texel 2 gets 60. The
    // glyph quads therefore sample varied coverage without a font.
    atlas.alpha[i] = static_cast<std::uint8_t>((i * 2654435761U) >> 24);
  }
  atlas.version = 1;
  ui.atlas = &atlas;
  const float w = screen.x;
  const float h = screen.y;
  ui.quads.push_back({{w * 0.1F, h - 220}, {w * 0.9F, h - 90}, {}, {}, {1, 1, 1, 0.75F}, false});
  ui.quads.push_back({{w * 0.15F, h - 180}, {w * 0.85F, h - 140}, {}, {}, {0.85F, 0.87F, 0.92F, 1}, false});
  // The bar's fill: 0.43 - 0.15 = 0.28 of the track's 0.70 width, so 40 % full.
  ui.quads.push_back({{w * 0.15F, h - 180}, {w * 0.43F, h - 140}, {}, {}, {0.2F, 0.75F, 0.45F, 1}, false});
  ui.quads.push_back({{w * 0.25F, 160}, {w * 0.75F, 310}, {}, {}, {1.0F, 0.55F, 0.2F, 0.95F}, false});
  // Two lines of text, 24 glyphs of 40 x 56 pixels.
  for (int i = 0; i < 24; ++i) {
    const float x = w * 0.2F + static_cast<float>(i % 12) * 45.0F;
    const float y = (i < 12 ? h - 300 : 220.0F);
    // One cell per glyph in an atlas grid of 8 columns: glyph 13 is in column 5, row 1, so uv is
    // (0.625, 0.125). The quad's first corner takes the larger v, which flips the cell vertically.
    const glm::vec2 uv(static_cast<float>(i % 8) / 8.0F, static_cast<float>(i / 8) / 8.0F);
    ui.quads.push_back(
        {{x, y}, {x + 40, y + 56}, {uv.x, uv.y + 0.12F}, {uv.x + 0.1F, uv.y}, {0.1F, 0.1F, 0.2F, 1}, true});
  }
}

// Opens a hidden window, builds the scene and UI once, then times the drawing of a ride along the
// track. Failing to get a window or renderer skips the benchmark with the error instead of ending
// the program.
void run(benchmark::State& state, bool confetti) {
  // The last argument 0 keeps a value the caller has set; this has to come before the window is
  // created.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions options;
  options.size = {1080, 1920};
  options.hidden = true;
  // With vsync on, the swap could wait for the display and the wait would be counted as frame
  // time.
  options.vsync = false;
  auto opened = Window::create(options);
  if (!opened.ok()) {
    state.SkipWithError(("no GL context: " + opened.error().line()).c_str());
    return;
  }
  // A reference into `opened`, which owns the window. `created` is declared later and so destroyed
  // first, while the renderer's GL context still exists.
  const std::unique_ptr<Window>& window = opened.value();
  auto created = Renderer3D::create();
  if (!created.ok()) {
    state.SkipWithError(created.error().line().c_str());
    return;
  }
  const std::unique_ptr<Renderer3D>& renderer = created.value();
  World world;
  world.log().set_quiet(true);
  auto& input = world.add_system(std::make_unique<InputState>());
  // The real pixel size may differ from the one asked for, so input, UI layout, drawing and label
  // all use this one.
  const glm::ivec2 drawable = window->drawable_size();
  input.set_screen_size(drawable);
  const int meshes = build_level(world);
  ParticleEffect* fx = nullptr;
  if (confetti) {
    GameObject& o = world.create_object("PE1");
    o.transform().set_local_position({0, 0.5F, 6});
    o.set_active(false);
    fx = &o.add_component<ParticleEffect>();
    // Switched on only once the effect component is in place.
    o.set_active(true);
  }
  UiAtlas atlas;
  UiDrawList ui;
  build_ui(ui, atlas, glm::vec2(drawable));
  GameObject* camera = world.find("Main Camera");
  GameObject* rider = world.find("Rider");

  std::vector<double> ms;
  // Reserved up front, so storing a sample does not allocate between frames.
  ms.reserve(kFrames);
  int frame = 0;
  for (auto _ : state) {
    // The rider and camera ride on, as they do in play.
    const float z = 0.15F * static_cast<float>(frame % 600);
    // Camera and rider get the same shift, which keeps them 8 apart along z. Over 300 frames z
    // grows to 0.15 * 299 = 44.85, so the wrap at 600 is not reached.
    camera->transform().set_local_position({0, 4.5F, -5 + z});
    rider->transform().set_local_position({0, 0, 3 + z});
    if (fx != nullptr) {
      // Runs before the clock starts: the confetti case measures drawing the particles, not
      // simulating them.
      fx->simulate(1.0F / 60.0F);
    }
    const auto begin = std::chrono::steady_clock::now();
    renderer->draw(world, ui, drawable);
    window->swap();
    // Waits until the GPU has finished; without it the clock would cover little more than handing
    // over the commands.
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - begin).count();
    // Manual time replaces the library's own clock, which would count the moves and the particle
    // step as well.
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000.0);
    ++frame;
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    // With 300 sorted samples the median is index 150 and the 90th percentile index 270; nothing
    // is interpolated. Without samples both counters are left out.
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
  }
  state.counters["meshes"] = meshes;
  state.counters["drawn"] = renderer->stats().meshes;
  state.counters["culled"] = renderer->stats().culled;
  state.counters["draw_calls"] = renderer->stats().draw_calls;
  state.counters["particles"] = renderer->stats().particles;
  state.counters["ui_quads"] = renderer->stats().ui_quads;
  // Names the GL implementation, because timings from a software and a hardware renderer can't be
  // compared.
  state.SetLabel(window->gl_description() + ", " + std::to_string(drawable.x) + "x" + std::to_string(drawable.y));
}

void BM_LevelFrame(benchmark::State& state) {
  run(state, false);
}
void BM_LevelFrameWithConfetti(benchmark::State& state) {
  run(state, true);
}

// UseManualTime is what makes the library take the times run() passes to SetIterationTime.
BENCHMARK(BM_LevelFrame)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameWithConfetti)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glide::platform
