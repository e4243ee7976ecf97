#pragma once
// A hidden offscreen window with a renderer, and helpers to build small scenes for pixel checks.
// Without a GL context (no EGL here), tests that need one are skipped with SDL's reason.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/gfx/renderer_3d.hpp"
#include "platform/gfx/window.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_settings.hpp"

namespace glide::platform::testing {

/// Opens a window for GL tests; it fails when this machine cannot make a context.
inline Result<std::unique_ptr<Window>> open_test_window(glm::ivec2 size, bool gles) {
  // No display is needed and none is touched, unless the caller picked a driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions o;
  o.size = size;
  o.hidden = true;
  o.vsync = false;
  o.force_gles = gles;
  return Window::create(o);
}

/// Scene building blocks.
inline MeshRenderer& add_mesh(World& world, const char* name, MeshShape shape, glm::vec3 position, glm::vec3 scale,
                              glm::vec4 color) {
  GameObject& o = world.create_object(name);
  o.transform().set_local_position(position);
  o.transform().set_local_scale(scale);
  MeshRenderer& r = o.add_component<MeshRenderer>();
  r.set_shape(shape);
  r.set_color(color);
  return r;
}

inline Camera& add_camera(World& world, glm::vec3 position, glm::vec3 euler, float fov = 60.0F) {
  GameObject& o = world.create_object("Main Camera");
  o.transform().set_local_position(position);
  o.transform().set_local_euler(euler);
  Camera& c = o.add_component<Camera>();
  c.field_of_view = fov;
  c.is_main = true;
  return c;
}

inline Light& add_light(World& world, glm::vec3 euler, float intensity = 1.0F) {
  GameObject& o = world.create_object("Sun");
  o.transform().set_local_euler(euler);
  Light& l = o.add_component<Light>();
  l.color = glm::vec4(1.0F);
  l.intensity = intensity;
  return l;
}

/// Fog as a level turns it on.
inline void level_fog(World& world) {
  RenderSettings& s = RenderSettings::of(world);
  s.fog.enabled = true;
  s.fog.mode = FogMode::Linear;
  s.fog.color = glm::vec4(1.0F);
  s.fog.start = 15.0F;
  s.fog.end = 60.0F;
}

}  // namespace glide::platform::testing
