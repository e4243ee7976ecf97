// A level-like scene with every built-in shape, level fog, confetti and a UI panel, drawn at
// phone size. With GLIDE_SHOT_DIR set it also saves the pictures there, to look at by eye.

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "gl_fixture.hpp"
#include "platform/render/particle_effect.hpp"

namespace glide::platform {
namespace {

using testing::add_camera;
using testing::add_light;
using testing::add_mesh;

// A soft round dot, standing in for a glyph atlas.
UiAtlas dot_atlas() {
  UiAtlas a;
  a.width = 32;
  a.height = 32;
  a.alpha.resize(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The centre 15.5 lies midway between texels 0 and 31, so the dot is symmetric in both
      // directions.
      const float d = std::hypot(static_cast<float>(x) - 15.5F, static_cast<float>(y) - 15.5F);
      // Coverage falls from full to none over one texel of radius: a distance of 13 or less gives
      // 255, 13.5 gives 127, and 14 or more gives 0. The clamp has to come before the cast,
      // because negative values outside the dot do not fit an unsigned byte.
      a.alpha[static_cast<std::size_t>(y * 32 + x)] =
          static_cast<std::uint8_t>(std::clamp(14.0F - d, 0.0F, 1.0F) * 255.0F);
    }
  }
  a.version = 1;
  return a;
}

// Fills the world with 44 mesh objects: 2 for the ground, 28 posts, 6 track pieces, 6 far boxes
// and 2 for the rider. The test asks for at least 40 drawn meshes, so removing more than four here
// breaks it.
void build_level(World& world) {
  RenderSettings& s = RenderSettings::of(world);
  s.clear_color = {0.62F, 0.82F, 0.98F, 1.0F};
  s.ambient = {0.5F, 0.5F, 0.56F};
  testing::level_fog(world);
  // Set after the fog helper, so this value stands whatever the helper wrote.
  s.horizon_haze = 10.0F;
  add_light(world, {50, -30, 0});
  add_camera(world, {0, 4.5F, -5}, {18, 0, 0}, 60.0F);

  add_mesh(world, "Grass", MeshShape::Plane, {0, -0.6F, 60}, {120, 1, 200}, {0.55F, 0.85F, 0.5F, 1});
  // A centre of -0.25 with a height of 0.5 puts the top of the track at y = 0. The boxes on it are
  // raised by half their own height to stand on that level, such as the obstacle at 0.6 with a
  // height of 1.2.
  add_mesh(world, "Track", MeshShape::Box, {0, -0.25F, 60}, {6, 0.5F, 140}, {0.93F, 0.94F, 0.97F, 1});
  for (int i = 0; i < 14; ++i) {
    const float z = static_cast<float>(i) * 9.0F;
    add_mesh(world, "Post L", MeshShape::Cylinder, {-3.4F, 0.4F, z}, {0.3F, 0.4F, 0.3F}, {1.0F, 0.45F, 0.55F, 1});
    add_mesh(world, "Post R", MeshShape::Cylinder, {3.4F, 0.4F, z}, {0.3F, 0.4F, 0.3F}, {0.35F, 0.6F, 1.0F, 1});
  }
  add_mesh(world, "Speed Pad", MeshShape::Box, {0, 0.05F, 8}, {2, 0.1F, 2.5F}, {1.0F, 0.82F, 0.2F, 1});
  add_mesh(world, "Jump Pad", MeshShape::Box, {-1.5F, 0.05F, 16}, {1.6F, 0.1F, 1.6F}, {0.3F, 0.75F, 1.0F, 1});
  add_mesh(world, "Ramp", MeshShape::Wedge, {1.2F, 0.6F, 22}, {3, 1.2F, 4}, {1.0F, 0.6F, 0.25F, 1});
  add_mesh(world, "Obstacle", MeshShape::Box, {-1.5F, 0.6F, 30}, {1.2F, 1.2F, 1.2F}, {0.95F, 0.3F, 0.35F, 1});
  add_mesh(world, "Pillar", MeshShape::Cylinder, {1.8F, 1.0F, 36}, {0.8F, 1.0F, 0.8F}, {0.8F, 0.55F, 1.0F, 1});
  add_mesh(world, "Ball", MeshShape::Sphere, {2.2F, 0.6F, 12}, {1.2F, 1.2F, 1.2F}, {0.6F, 0.4F, 1.0F, 1});
  for (int i = 0; i < 6; ++i) {
    add_mesh(world, "Far Box", MeshShape::Box,
             {(i % 2 == 0 ? -1.5F : 1.5F), 0.75F, 45.0F + 6.0F * static_cast<float>(i)}, {1.5F, 1.5F, 1.5F},
             {0.95F, 0.3F, 0.35F, 1});
  }
  // The rider: a capsule body sized by mesh_scale and lifted by mesh_offset, and a head.
  MeshRenderer& body = add_mesh(world, "Rider", MeshShape::Capsule, {0, 0, 3}, {1, 1, 1}, {0.15F, 0.7F, 0.7F, 1});
  body.mesh_scale = {0.6F, 0.55F, 0.5F};
  body.mesh_offset = {0, 0.75F, 0};
  add_mesh(world, "Head", MeshShape::Sphere, {0, 1.5F, 3}, {0.45F, 0.45F, 0.45F}, {1.0F, 0.85F, 0.7F, 1});

  GameObject& fx = world.create_object("PE1");
  fx.transform().set_local_position({0, 0.5F, 6});
  // The effect is added while its object is inactive, so activation finds the component already in
  // place.
  fx.set_active(false);
  fx.add_component<ParticleEffect>();
  fx.set_active(true);
  // The test draws without running a frame loop, so the effect is moved on by hand. Without this
  // step no time would have passed for the confetti that the particle count expects.
  fx.get_component<ParticleEffect>()->simulate(0.45F);
}

// Appends seven quads, the number the test compares with the renderer's count. The list keeps only
// a pointer to the atlas, so the atlas must outlive the last draw. Positions are in pixels with y
// rising from the bottom edge.
void build_ui(UiDrawList& ui, const UiAtlas& atlas, glm::vec2 screen) {
  ui.atlas = &atlas;
  const float w = screen.x;
  const float h = screen.y;
  // Level label panel and progress bar at the top, filled to 40 %.
  ui.quads.push_back({{w * 0.1F, h - 150}, {w * 0.9F, h - 60}, {}, {}, {1, 1, 1, 0.75F}, false});
  ui.quads.push_back({{w * 0.15F, h - 120}, {w * 0.85F, h - 95}, {}, {}, {0.85F, 0.87F, 0.92F, 1}, false});
  // The fill shares the bar's left edge and covers 0.4 of its 0.7 width, ending at 0.43 w. On a
  // width of 720 the bar spans 108 to 612 and the fill stops at about 310. It comes after the bar
  // in the list so that it lies on top.
  ui.quads.push_back(
      {{w * 0.15F, h - 120}, {w * (0.15F + 0.7F * 0.4F), h - 95}, {}, {}, {0.2F, 0.75F, 0.45F, 1}, false});
  // A button at the bottom with three dots drawn from the atlas.
  ui.quads.push_back({{w * 0.25F, 120}, {w * 0.75F, 220}, {}, {}, {1.0F, 0.55F, 0.2F, 0.95F}, false});
  for (int i = 0; i < 3; ++i) {
    const float cx = w * 0.5F + static_cast<float>(i - 1) * 50.0F;
    // Each dot is 32 pixels wide, one per atlas texel, and centred on y = 170, the middle of the
    // button. The lower edge takes v = 1 and the upper edge v = 0, because atlas rows run
    // downwards while y runs upwards.
    ui.quads.push_back({{cx - 16, 154}, {cx + 16, 186}, {0, 1}, {1, 0}, {1, 1, 1, 1}, true});
  }
}

TEST(Showcase, ALevelAtPhoneSize) {
  for (const bool gles : {false, true}) {
    auto opened = testing::open_test_window({720, 1280}, gles);
    if (!opened.ok()) {
      GTEST_SKIP() << "no GL context here: " << opened.error().line();
    }
    const std::unique_ptr<Window>& window = opened.value();
    // Declared after the window, so the renderer is destroyed first, while the GL context it was
    // created in still exists.
    auto created = Renderer3D::create();
    ASSERT_TRUE(created.ok()) << created.error().line();
    const std::unique_ptr<Renderer3D>& renderer = created.value();
    World world;
    world.log().set_quiet(true);
    auto& input = world.add_system(std::make_unique<InputState>());
    input.set_screen_size(window->drawable_size());
    build_level(world);
    const UiAtlas atlas = dot_atlas();
    UiDrawList ui;
    build_ui(ui, atlas, glm::vec2(window->drawable_size()));
    renderer->draw(world, ui, window->drawable_size());
    const PixelImage image = window->read_pixels();
    EXPECT_GE(renderer->stats().meshes, 40);
    EXPECT_GT(renderer->stats().particles, 0);
    EXPECT_EQ(renderer->stats().ui_quads, 7);
    // The horizon far away is fog white; the sky above it is the clear colour.
    const glm::u8vec4 sky = image.pixel(360, 1270);
    // The clear colour in bytes is 0.98 * 255 = 250 for blue and 0.62 * 255 = 158 for red. Row
    // 1270 is above the UI panel, which ends at 1220, so nothing translucent tints the sample.
    EXPECT_NEAR(sky.b, 250, 3);
    EXPECT_NEAR(sky.r, 158, 3);
    if (const char* dir = std::getenv("GLIDE_SHOT_DIR"); dir != nullptr) {
      // One name per context type keeps the second pass from overwriting the picture of the first.
      const auto path = std::filesystem::path(dir) / (gles ? "showcase_gles.png" : "showcase_gl.png");
      EXPECT_TRUE(window->screenshot(path.string()).ok());
    }
  }
}

}  // namespace
}  // namespace glide::platform
