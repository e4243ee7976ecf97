/*
 * Draws small scenes with Renderer3D into a hidden window and judges the result by reading pixels
 * back. SetUp opens the window, creates the renderer and fills a World with a camera, a wall and a
 * box; each test changes that scene or the UI list, calls draw(), and checks colours at chosen
 * pixels or the renderer's counters. Pixel rows count from the bottom, matching the camera's
 * screen coordinates. Lit colours are checked with loose bounds, while fog, clear colour and UI
 * colours are compared closely through near(). The suite runs once per kind of GL context.
 */
#include "platform/gfx/renderer_3d.hpp"

#include <cstdio>
#include <filesystem>

#include "gl_fixture.hpp"
#include "platform/render/particle_effect.hpp"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace glide::platform {
namespace {

using testing::add_camera;
using testing::add_light;
using testing::add_mesh;

constexpr glm::ivec2 kSize{180, 320};
const glm::vec4 kClear{0.2F, 0.4F, 0.8F, 1.0F};
const glm::vec4 kRed{0.9F, 0.1F, 0.1F, 1.0F};

// A camera at the origin looking along +Z under level fog (white, 15 to 60), with a wall far
// beyond the fog's end, and a red box 5 units ahead. Run for desktop GL and for GLES.
class RendererTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    auto opened = testing::open_test_window(kSize, GetParam());
    if (!opened.ok()) {
      // Skipping in SetUp also keeps the test body from running, so no test touches the pointers
      // that are still null here.
      GTEST_SKIP() << "no GL context here: " << opened.error().line();
    }
    window = std::move(opened.value());
    auto created = Renderer3D::create();
    ASSERT_TRUE(created.ok()) << created.error().line();
    renderer = std::move(created.value());
    // A context of the other kind would let both runs test the same thing unnoticed.
    ASSERT_EQ(renderer->gles(), GetParam()) << window->gl_description();
    world.log().set_quiet(true);
    input = &world.add_system(std::make_unique<InputState>());
    input->set_screen_size(kSize);
    RenderSettings::of(world).clear_color = kClear;
    testing::level_fog(world);
    camera = &add_camera(world, {0, 0, 0}, {0, 0, 0});
    // The wall has to fill the whole view. A 60 degree camera sees about 2 * 100 * tan(30 degrees)
    // = 115 units of height at this distance, well under 500. A pixel showing fog white therefore
    // often means that nothing stood in front of the wall.
    wall = &add_mesh(world, "Wall", MeshShape::Box, {0, 0, 100}, {500, 500, 1}, {0.1F, 0.6F, 0.2F, 1});
    box = &add_mesh(world, "Box", MeshShape::Box, {0, 0, 5}, {1.5F, 1.5F, 1.5F}, kRed);
  }

  PixelImage draw() {
    renderer->draw(world, ui, window->drawable_size());
    return window->read_pixels();
  }
  glm::ivec2 size() const { return window->drawable_size(); }

  // Members are destroyed in reverse order, so the renderer goes while the window and its GL
  // context still exist. Keep the window declared first.
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer3D> renderer;
  World world;
  // This pointer and the camera, wall and box below are borrowed: the world owns what they point
  // to.
  InputState* input = nullptr;
  // The list is not cleared between draws, so quads pushed once appear in each later draw() of the
  // same test.
  UiDrawList ui;
  Camera* camera = nullptr;
  MeshRenderer* wall = nullptr;
  MeshRenderer* box = nullptr;
};

std::string rgb(glm::u8vec4 p) {
  return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// Alpha is not compared. Each colour part is scaled to 0..255 and rounded: 0.2 becomes 51, so with
// the default tolerance 49 to 53 pass.
bool near(glm::u8vec4 p, glm::vec4 c, int tolerance = 2) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(static_cast<int>(p[i]) - static_cast<int>(std::lround(c[i] * 255.0F))) > tolerance) {
      return false;
    }
  }
  return true;
}

TEST_P(RendererTest, FarSurfacesTakeTheFogColourAndNearOnesTheirOwn) {
  const PixelImage image = draw();
  ASSERT_EQ(image.width, size().x);
  // Corners see the wall at 100 units, beyond the fog's end: pure fog white, not the wall's green.
  for (glm::ivec2 p : {glm::ivec2(2, 2), glm::ivec2(size().x - 3, size().y - 3)}) {
    EXPECT_TRUE(near(image.pixel(p.x, p.y), glm::vec4(1.0F))) << rgb(image.pixel(p.x, p.y));
  }
  // The box at 5 units is lit red, untouched by fog.
  const glm::u8vec4 centre = image.pixel(size().x / 2, size().y / 2);
  EXPECT_GT(centre.r, 120) << rgb(centre);
  EXPECT_LT(centre.g, 90) << rgb(centre);
  EXPECT_LT(centre.b, 90) << rgb(centre);
  EXPECT_GT(centre.r, centre.g * 2) << rgb(centre);
  EXPECT_EQ(renderer->stats().meshes, 2);
}

TEST_P(RendererTest, FogFadesWithDistanceAndTheClearColourShowsWhereNothingIs) {
  wall->set_enabled(false);
  // With fog from 15 to 60, the share of fog is (37.5 - 15) / (60 - 15) = 0.5.
  box->transform().set_local_position({0, 0, 37.5F});  // halfway into the fog band
  // At this distance a unit is about 7 pixels, so the wider box covers some 30 pixels around the
  // centre that is read.
  box->transform().set_local_scale({4, 4, 1});
  const PixelImage image = draw();
  EXPECT_TRUE(near(image.pixel(2, 2), kClear)) << rgb(image.pixel(2, 2));
  const glm::u8vec4 mid = image.pixel(size().x / 2, size().y / 2);
  // Half fog white, half lit red: green and blue come up to about half of the way to white.
  EXPECT_GT(mid.g, 100) << rgb(mid);
  EXPECT_LT(mid.g, 170) << rgb(mid);
  EXPECT_GT(mid.r, mid.g) << rgb(mid);

  RenderSettings::of(world).fog.enabled = false;
  const glm::u8vec4 clear_red = draw().pixel(size().x / 2, size().y / 2);
  // Drawing again with the box in the same place shows that the paler colour above came from the
  // fog and not from the distance or the light.
  EXPECT_LT(clear_red.g, 90) << "no fog: the far box is as red as a near one " << rgb(clear_red);
}

TEST_P(RendererTest, HorizonHazeFadesTheBackgroundFromFogToClearColour) {
  wall->set_enabled(false);
  box->set_enabled(false);
  RenderSettings& settings = RenderSettings::of(world);
  settings.horizon_haze = 10.0F;
  const int x = size().x / 2;
  const int horizon = size().y / 2;  // a level camera: rays through the middle row are level
  PixelImage image = draw();
  EXPECT_TRUE(near(image.pixel(x, horizon - 20), glm::vec4(1.0F))) << "below the horizon: fog";
  // Pixel centres of this row lie half a pixel above the exact middle, where the haze has already
  // begun to fade, hence the wider tolerance.
  EXPECT_TRUE(near(image.pixel(x, horizon), glm::vec4(1.0F), 3)) << rgb(image.pixel(x, horizon));
  EXPECT_TRUE(near(image.pixel(x, size().y - 2), kClear)) << "30 degrees up: the clear colour";
  // About 5 degrees up: between the two.
  const glm::vec3 five_up = camera->world_to_screen({0, std::tan(glm::radians(5.0F)) * 10.0F, 10});
  // The point is tan(5 degrees) * 10 high at a distance of 10, so it lies on a ray 5 degrees up.
  // Red must fall between the clear colour's 51 and the fog's 255.
  const glm::u8vec4 mid = image.pixel(x, static_cast<int>(five_up.y));
  EXPECT_GT(mid.r, 80) << rgb(mid);
  EXPECT_LT(mid.r, 220) << rgb(mid);
  // Surfaces cover it, and without fog there is no haze.
  wall->set_enabled(true);
  EXPECT_TRUE(near(draw().pixel(x, size().y - 2), glm::vec4(1.0F)));
  wall->set_enabled(false);
  settings.fog.enabled = false;
  // The haze setting is still 10 here; switching the fog off must be enough to remove it.
  EXPECT_TRUE(near(draw().pixel(x, horizon), kClear));
}

TEST_P(RendererTest, PlusXIsOnTheRightAndPlusYAtTheTop) {
  box->set_enabled(false);
  add_mesh(world, "Right", MeshShape::Sphere, {2.5F, 0, 8}, {1.5F, 1.5F, 1.5F}, {0, 0, 1, 1});
  add_mesh(world, "Up", MeshShape::Sphere, {0, 3.5F, 8}, {1.5F, 1.5F, 1.5F}, {1, 1, 0, 1});
  const PixelImage image = draw();
  // Lighting changes the brightness, so the colours are told apart by strong and weak channels
  // instead of exact values. Fog white fails both tests because each asks for one weak channel.
  auto is_blue = [](glm::u8vec4 p) { return p.b > 120 && p.r < 90; };
  auto is_yellow = [](glm::u8vec4 p) { return p.r > 120 && p.g > 120 && p.b < 90; };
  const glm::vec3 right = camera->world_to_screen({2.5F, 0, 8});
  const glm::vec3 up = camera->world_to_screen({0, 3.5F, 8});
  EXPECT_GT(right.x, size().x / 2.0F);
  EXPECT_GT(up.y, size().y / 2.0F);
  EXPECT_TRUE(is_blue(image.pixel(static_cast<int>(right.x), static_cast<int>(right.y))));
  // The mirrored pixel must not be blue: a picture flipped left to right would otherwise go
  // unnoticed. The yellow sphere does the same for top and bottom.
  EXPECT_FALSE(is_blue(image.pixel(size().x - 1 - static_cast<int>(right.x), static_cast<int>(right.y))));
  EXPECT_TRUE(is_yellow(image.pixel(static_cast<int>(up.x), static_cast<int>(up.y))));
  EXPECT_FALSE(is_yellow(image.pixel(static_cast<int>(up.x), size().y - 1 - static_cast<int>(up.y))));
}

TEST_P(RendererTest, TheSideFacingTheSunIsBrighter) {
  // Light travelling along +Z strikes the face turned to the camera; along -Z it strikes the back.
  Light& sun = add_light(world, {0, 0, 0});
  // The box is red, so its red channel serves as the measure of brightness, here and in the two
  // draws below.
  const int facing = draw().pixel(size().x / 2, size().y / 2).r;
  sun.transform().set_local_euler({0, 180, 0});
  const int away = draw().pixel(size().x / 2, size().y / 2).r;
  EXPECT_GT(facing, away + 40) << facing << " vs " << away;
  sun.set_enabled(false);  // a switched-off light is no light: the default sun from above
  const int fallback = draw().pixel(size().x / 2, size().y / 2).r;
  EXPECT_GT(fallback, 60);
}

TEST_P(RendererTest, SwitchedOffRenderersAndInactiveObjectsAreNotDrawn) {
  box->set_enabled(false);
  // With the box gone, the centre shows the wall, which is fog white at its distance.
  EXPECT_TRUE(near(draw().pixel(size().x / 2, size().y / 2), glm::vec4(1.0F)));
  box->set_enabled(true);
  // The renderer component stays enabled; its object alone is inactive, and that must be enough to
  // hide it.
  box->game_object().set_active(false);
  EXPECT_TRUE(near(draw().pixel(size().x / 2, size().y / 2), glm::vec4(1.0F)));
  // The counters describe the latest draw: the wall is left, the box is not counted.
  EXPECT_EQ(renderer->stats().meshes, 1);
  box->game_object().set_active(true);
  box->set_color({0, 0, 1, 1});
  const glm::u8vec4 blue = draw().pixel(size().x / 2, size().y / 2);
  EXPECT_GT(blue.b, blue.r * 2) << rgb(blue);
}

TEST_P(RendererTest, OnlyFrontFacesShowMirroredOrNot) {
  box->set_enabled(false);
  // A plane seen from its face, its back, and mirrored in X (which reverses its winding).
  struct Case {
    const char* what;
    glm::vec3 euler;
    glm::vec3 scale;
    bool shows;
  };
  const Case cases[] = {{"facing the camera", {-90, 0, 0}, {2, 1, 2}, true},
                        {"facing away", {90, 0, 0}, {2, 1, 2}, false},
                        {"mirrored, facing the camera", {-90, 0, 0}, {-2, 1, 2}, true},
                        {"mirrored, facing away", {90, 0, 0}, {-2, 1, 2}, false}};
  MeshRenderer& plane = add_mesh(world, "Plane", MeshShape::Plane, {0, 0, 5}, {1, 1, 1}, {0, 0, 1, 1});
  for (const Case& c : cases) {
    plane.transform().set_local_euler(c.euler);
    plane.transform().set_local_scale(c.scale);
    const glm::u8vec4 p = draw().pixel(size().x / 2, size().y / 2);
    // When the plane is culled, the white wall shows and blue equals red, so the comparison is
    // false. The blue plane, if drawn, has far more blue than red.
    EXPECT_EQ(p.b > p.r * 2, c.shows) << c.what << " " << rgb(p);
  }
}

TEST_P(RendererTest, SeeThroughSurfacesBlendOverWhatIsBehind) {
  // Half-transparent blue in front of the red box, and a second one behind it, hidden.
  add_mesh(world, "Glass", MeshShape::Box, {0, 0, 3}, {1, 1, 0.1F}, {0, 0, 1, 0.5F});
  // A see-through surface must still be tested against the depth of opaque ones: this one is
  // green, so any green at the centre would show that it was drawn over the box.
  add_mesh(world, "Hidden", MeshShape::Box, {0, 0, 7}, {0.5F, 0.5F, 0.5F}, {0, 1, 0, 0.5F});
  const glm::u8vec4 p = draw().pixel(size().x / 2, size().y / 2);
  EXPECT_GT(p.r, 50) << "the red shows through " << rgb(p);
  EXPECT_GT(p.b, 50) << rgb(p);
  EXPECT_LT(p.g, 60) << "nothing drawn behind the opaque box shows " << rgb(p);
  // Wall, box and both see-through boxes are counted. The hidden one lies inside the view, and
  // being covered by another object does not take it out of the count.
  EXPECT_EQ(renderer->stats().meshes, 4);
}

TEST_P(RendererTest, OnlyWhatLiesOutsideTheViewIsSkipped) {
  add_mesh(world, "Behind", MeshShape::Sphere, {0, 0, -10}, {1, 1, 1}, {0, 0, 1, 1});
  add_mesh(world, "Far Left", MeshShape::Box, {-40, 0, 5}, {1, 1, 1}, {0, 0, 1, 1});
  // Centred far to the right, but long enough to reach into the bottom of the view.
  add_mesh(world, "Long", MeshShape::Box, {30, -2.5F, 8}, {64, 1, 1}, {0, 0, 1, 1});
  const PixelImage image = draw();
  // "Behind" and "Far Left" are culled; the wall, the red box and "Long" remain. "Long" is centred
  // at x = 30 but reaches from 30 - 32 = -2 to 62, so a test of its centre alone would drop it
  // wrongly.
  EXPECT_EQ(renderer->stats().culled, 2);
  EXPECT_EQ(renderer->stats().meshes, 3);
  // A point on the near face of "Long", at z = 8 - 0.5 = 7.5, and below the red box as seen from
  // the camera.
  const glm::vec3 on_screen = camera->world_to_screen({-1, -2.5F, 7.5F});
  const glm::u8vec4 p = image.pixel(static_cast<int>(on_screen.x), static_cast<int>(on_screen.y));
  EXPECT_GT(p.b, p.r * 2) << rgb(p);
}

TEST_P(RendererTest, UiQuadsDrawOverTheSceneInScreenPixels) {
  const int w = size().x;
  // A progress bar filled to half the screen's width along the bottom, and a see-through panel.
  ui.quads.push_back({{0, 0}, {w / 2.0F, 20}, {}, {}, {0, 1, 0, 1}, false});
  ui.quads.push_back({{0, 100}, {static_cast<float>(w), 140}, {}, {}, {0, 0, 0, 0.5F}, false});
  const PixelImage image = draw();
  EXPECT_TRUE(near(image.pixel(w / 4, 10), {0, 1, 0, 1})) << rgb(image.pixel(w / 4, 10));
  // The bar ends at x = 90: pixel 89 must be green and pixel 91 must not, which pins the edge to
  // the pixel.
  EXPECT_TRUE(near(image.pixel(w / 2 - 1, 10), {0, 1, 0, 1}));
  EXPECT_TRUE(near(image.pixel(w / 2 + 1, 10), glm::vec4(1.0F))) << "the rest of the bar shows the scene";
  EXPECT_TRUE(near(image.pixel(w / 4, 21), glm::vec4(1.0F)));
  EXPECT_TRUE(near(image.pixel(4, 120), glm::vec4(0.5F), 3))
      << "half black over fog white " << rgb(image.pixel(4, 120));
  // Blending a half-transparent quad could also lower the stored alpha; it has to stay at 255.
  EXPECT_EQ(image.pixel(4, 120).a, 255) << "the framebuffer stays opaque";
  EXPECT_EQ(renderer->stats().ui_quads, 2);
}

TEST_P(RendererTest, RoundedCornersLeaveTheCornerToTheScene) {
  UiQuad button{{10, 10}, {110, 60}, {}, {}, {0, 0, 1, 1}, false};
  button.corner_radius = 20.0F;
  ui.quads.push_back(button);
  const PixelImage image = draw();
  EXPECT_TRUE(near(image.pixel(60, 35), {0, 0, 1, 1})) << "the middle is the quad's colour";
  EXPECT_TRUE(near(image.pixel(60, 11), {0, 0, 1, 1})) << "a straight edge stays sharp";
  // The corner's circle is centred at (30, 30) with radius 20. The centre of pixel (11, 11) is
  // 18.5 away on both axes, about 26 in all, so it is outside; pixel (20, 20) is about 13 away and
  // inside.
  EXPECT_TRUE(near(image.pixel(11, 11), glm::vec4(1.0F))) << "the corner shows the scene " << rgb(image.pixel(11, 11));
  EXPECT_TRUE(near(image.pixel(108, 58), glm::vec4(1.0F))) << rgb(image.pixel(108, 58));
  EXPECT_TRUE(near(image.pixel(20, 20), {0, 0, 1, 1})) << "inside the rounding " << rgb(image.pixel(20, 20));
}

TEST_P(RendererTest, TextQuadsSampleTheAtlasAndFollowItsVersion) {
  // A 1 x 2 atlas: row 0 (the top) covered, row 1 empty. An upright glyph maps the atlas' top to
  // the quad's top, so uv_min (at the min corner) has the larger v.
  UiAtlas atlas;
  atlas.width = 1;
  atlas.height = 2;
  // One byte of coverage per texel, so 1 x 2 texels take two bytes, the top row first.
  atlas.alpha = {255, 0};
  atlas.version = 1;
  // The list holds a pointer to this local atlas, which must stay alive for each draw below.
  ui.atlas = &atlas;
  // Height 75 of 80 samples v near 0, the covered row, and height 5 samples v near 1, the empty
  // one. The last value marks the quad as text.
  ui.quads.push_back({{0, 0}, {40, 80}, {0.5F, 1.0F}, {0.5F, 0.0F}, {0, 0, 0, 1}, true});
  PixelImage image = draw();
  EXPECT_TRUE(near(image.pixel(20, 75), {0, 0, 0, 1}, 4)) << "top covered " << rgb(image.pixel(20, 75));
  EXPECT_TRUE(near(image.pixel(20, 5), glm::vec4(1.0F), 4)) << "bottom empty " << rgb(image.pixel(20, 5));

  // The bytes change but the version does not, so the next draw must still show the old picture.
  // Code that edits an atlas has to raise the version for the change to appear.
  atlas.alpha = {0, 255};
  image = draw();
  EXPECT_TRUE(near(image.pixel(20, 75), {0, 0, 0, 1}, 4)) << "not re-read without a new version";
  atlas.version = 2;
  image = draw();
  EXPECT_TRUE(near(image.pixel(20, 75), glm::vec4(1.0F), 4)) << rgb(image.pixel(20, 75));
  EXPECT_TRUE(near(image.pixel(20, 5), {0, 0, 0, 1}, 4)) << rgb(image.pixel(20, 5));
}

TEST_P(RendererTest, ConfettiShowsInFrontOfTheCamera) {
  box->set_enabled(false);
  GameObject& o = world.create_object("PE1");
  o.transform().set_local_position({0, -3, 8});
  // The object is inactive while the effect is added and set up, so its colours and size are in
  // place before it becomes active.
  o.set_active(false);
  ParticleEffect& fx = o.add_component<ParticleEffect>();
  fx.colors = {{1, 0, 1}};
  fx.size = 0.4F;
  o.set_active(true);
  fx.simulate(0.3F);
  const PixelImage image = draw();
  EXPECT_GT(renderer->stats().particles, 50);
  // Particles are spread over the view, so magenta pixels are counted across the whole image
  // instead of reading one spot. The white wall does not count, since its green is high.
  int magenta = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const glm::u8vec4 p = image.pixel(x, y);
      magenta += (p.r > 120 && p.b > 120 && p.g < 80) ? 1 : 0;
    }
  }
  EXPECT_GT(magenta, 100);
}

TEST_P(RendererTest, WithoutACameraOnlyTheClearColourAndTheUi) {
  camera->set_enabled(false);
  ui.quads.push_back({{0, 0}, {10, 10}, {}, {}, {1, 0, 0, 1}, false});
  const PixelImage image = draw();
  EXPECT_FALSE(renderer->stats().had_camera);
  // The wall and the box are still in the world, but without an enabled camera neither is drawn.
  EXPECT_TRUE(near(image.pixel(size().x / 2, size().y / 2), kClear));
  EXPECT_TRUE(near(image.pixel(5, 5), {1, 0, 0, 1}));
}

TEST_P(RendererTest, AScreenshotIsThePictureTopRowFirst) {
  ui.quads.push_back({{0, 0}, {10, 10}, {}, {}, {1, 0, 0, 1}, false});  // bottom left marker
  renderer->draw(world, ui, size());
  // The pixels are read and the screenshot is taken from the same drawn frame, so the two can be
  // compared below.
  const PixelImage image = window->read_pixels();
  const std::string path = (std::filesystem::path(::testing::TempDir()) / "glide_screenshot_test.png").string();
  ASSERT_TRUE(window->screenshot(path).ok());
  int w = 0;
  int h = 0;
  int channels = 0;
  // The last argument asks for four bytes per pixel whatever the file holds, which is why the
  // lookup below steps by 4; channels receives the file's own number.
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(png, nullptr) << path;
  EXPECT_EQ(w, size().x);
  EXPECT_EQ(h, size().y);
  // PNG rows run top down: the marker is in the last row of the file.
  const auto at = [&](int x, int row) { return png + (static_cast<std::ptrdiff_t>(row) * w + x) * 4; };
  // File row h - 3 is image row 2, because row r from the top is h - 1 - r from the bottom: 320 -
  // 1 - 317 = 2.
  EXPECT_GT(at(2, h - 3)[0], 250);
  EXPECT_LT(at(2, h - 3)[1], 5);
  EXPECT_GT(at(2, 2)[1], 200) << "the top row is fog white";
  EXPECT_EQ(at(2, h - 3)[0], image.pixel(2, 2).r);
  // The buffer belongs to stb_image and has to be freed by its own call; the lookup lambda must
  // not be used after this.
  stbi_image_free(png);
  std::filesystem::remove(path);
  const Result<void> refused = window->screenshot("/nonexistent-dir/x.png");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().line().find("/nonexistent-dir/x.png"), std::string::npos) << "it names the file";
}

// Tests written with TEST_P run for the values given here: false for desktop GL, true for GLES.
// The lambda gives each run a readable name, which may hold letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Contexts, RendererTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Gles3" : "Gl33Core"; });

}  // namespace
}  // namespace glide::platform
