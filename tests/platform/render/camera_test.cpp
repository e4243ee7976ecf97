/*
 * Checks the camera's coordinate conversions, its matrices and the choice of the main camera. Most
 * tests share a world whose InputState supplies a 1024 x 768 screen, which cameras in that world
 * use for pixel conversions and aspect. Viewport coordinates run from 0 to 1 from the bottom-left
 * corner, with z as the distance along the camera's forward axis. The matrix tests tie those
 * conversions to clip space, and the last test covers a world that has no InputState.
 */
#include "platform/render/camera.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_state.hpp"

namespace glide::platform {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    world.log().set_quiet(true);
    // The world owns the system; the fixture keeps only a pointer for changing the screen size
    // later.
    input = &world.add_system(std::make_unique<InputState>());
    input->set_screen_size({1024, 768});
  }

  // The camera is added to an active object first and switched off afterwards, so the flags reach
  // a component that already exists.
  Camera& add_camera(const char* name, bool is_main = false, bool enabled = true, bool active = true) {
    GameObject& o = world.create_object(name);
    Camera& c = o.add_component<Camera>();
    c.is_main = is_main;
    c.set_enabled(enabled);
    o.set_active(active);
    return c;
  }

  World world;
  InputState* input = nullptr;
};

TEST_F(CameraTest, ScreenToViewportDividesByTheScreenSize) {
  Camera& cam = add_camera("cam");
  struct Case {
    glm::vec3 pixels;
    glm::vec3 viewport;
  };
  const Case cases[] = {
      {{256, 0, 10}, {0.25F, 0.0F, 10}}, {{512, 384, 10}, {0.5F, 0.5F, 10}},  {{128, 768, 10}, {0.125F, 1.0F, 10}},
      {{0, 0, 0}, {0.0F, 0.0F, 0}},      {{2048, -384, 3}, {2.0F, -0.5F, 3}},  // outside the screen stays outside,
                                                                               // unclamped
  };
  for (const Case& c : cases) {
    // Each pixel axis is divided by its own screen size and z passes through: (2048, -384, 3)
    // gives 2048 / 1024 = 2, -384 / 768 = -0.5 and 3.
    const glm::vec3 v = cam.screen_to_viewport(c.pixels);
    EXPECT_FLOAT_EQ(v.x, c.viewport.x) << c.pixels.x;
    EXPECT_FLOAT_EQ(v.y, c.viewport.y) << c.pixels.y;
    EXPECT_FLOAT_EQ(v.z, c.viewport.z);
  }
  // A drag from pixel 256 to 512 on a 1024-wide screen is a quarter of the view.
  EXPECT_FLOAT_EQ(cam.screen_to_viewport({512, 0, 10}).x - cam.screen_to_viewport({256, 0, 10}).x, 0.25F);
}

TEST_F(CameraTest, ScreenSizeFollowsTheInput) {
  Camera& cam = add_camera("cam");
  // Changed after the camera was made, so a size cached at creation would give 360 / 1024 instead
  // of 0.5.
  input->set_screen_size({720, 1280});
  EXPECT_FLOAT_EQ(cam.screen_to_viewport({360, 320, 0}).x, 0.5F);
  EXPECT_FLOAT_EQ(cam.screen_to_viewport({360, 320, 0}).y, 0.25F);
  EXPECT_FLOAT_EQ(cam.aspect(), 720.0F / 1280.0F);
}

// Builds each camera list in creation order and compares the result by address. Both the
// component's enabled flag and its object's active flag have to be on for a camera to count,
// marked or not.
TEST_F(CameraTest, MainIsTheFirstEnabledMarkedCameraElseTheFirstEnabled) {
  struct Spec {
    bool is_main;
    bool enabled;
    bool active;
  };
  struct Case {
    const char* what;
    std::vector<Spec> cameras;
    int expected;  // index into cameras, -1 for none
  };
  const Case cases[] = {
      {"no camera", {}, -1},
      {"one unmarked camera", {{false, true, true}}, 0},
      {"the marked one wins over an earlier one", {{false, true, true}, {true, true, true}}, 1},
      {"first of two marked", {{true, true, true}, {true, true, true}}, 0},
      {"a disabled marked camera is skipped", {{true, false, true}, {false, true, true}}, 1},
      {"a marked camera on an inactive object is skipped", {{false, true, true}, {true, true, false}}, 0},
      {"only disabled cameras", {{true, false, true}}, -1},
  };
  for (const Case& c : cases) {
    // A fresh world for each case, so no camera from an earlier one can be picked.
    World w;
    std::vector<Camera*> cams;
    for (const Spec& s : c.cameras) {
      GameObject& o = w.create_object("cam");
      Camera& cam = o.add_component<Camera>();
      cam.is_main = s.is_main;
      cam.set_enabled(s.enabled);
      o.set_active(s.active);
      cams.push_back(&cam);
    }
    // The negative index is handled before the cast, which would turn -1 into a huge subscript.
    Camera* expected = c.expected < 0 ? nullptr : cams[static_cast<std::size_t>(c.expected)];
    EXPECT_EQ(Camera::main(w), expected) << c.what;
  }
}

TEST_F(CameraTest, PlusXIsOnTheRightAndPlusYAtTheTop) {
  Camera& cam = add_camera("cam");  // at the origin looking along +Z
  const glm::mat4 clip = cam.projection_matrix(cam.aspect()) * cam.view_matrix();
  struct Case {
    glm::vec3 point;
    float ndc_x_sign;
    float ndc_y_sign;
  };
  const Case cases[] = {{{1, 0, 5}, 1, 0}, {{-1, 0, 5}, -1, 0}, {{0, 1, 5}, 0, 1}, {{0, -1, 5}, 0, -1}};
  for (const Case& c : cases) {
    const glm::vec4 p = clip * glm::vec4(c.point, 1.0F);
    // Has to hold before the divide below: a negative w would flip the signs of x and y.
    ASSERT_GT(p.w, 0.0F) << "a point in front of the camera";
    const glm::vec3 ndc = glm::vec3(p) / p.w;
    // A sign of 0 makes the product 0, which passes, so each point tests only the axis it is
    // offset along.
    EXPECT_GT(ndc.x * c.ndc_x_sign, -1e-6F) << c.point.x;
    EXPECT_GT(ndc.y * c.ndc_y_sign, -1e-6F) << c.point.y;
    EXPECT_GT(ndc.z, -1.0F);
    EXPECT_LT(ndc.z, 1.0F);
    // The conversions agree with what the GPU is handed.
    const glm::vec3 v = cam.world_to_viewport(c.point);
    // Maps -1..1 to 0..1, so a point straight ahead with ndc 0 lands at 0.5.
    EXPECT_NEAR(v.x, ndc.x * 0.5F + 0.5F, 1e-5F);
    EXPECT_NEAR(v.y, ndc.y * 0.5F + 0.5F, 1e-5F);
    // The viewport's z is the distance ahead in world units, not the depth after the divide.
    EXPECT_NEAR(v.z, 5.0F, 1e-5F);
  }
  // Behind the camera: clipped away.
  EXPECT_LT((clip * glm::vec4(0, 0, -5, 1)).w, 0.0F);
}

TEST_F(CameraTest, TurnedCameraSeesItsOwnRightOnTheRight) {
  Camera& cam = add_camera("cam");
  cam.transform().set_local_position({2, 1, 3});
  cam.transform().set_local_euler({0, 90, 0});  // looking along +X; its right is -Z
  // Five units ahead along +X and one along -Z, the camera's right. That puts it right of centre,
  // level with the middle and at depth 5.
  const glm::vec3 right = cam.world_to_viewport({2 + 5, 1, 3 - 1});
  EXPECT_GT(right.x, 0.5F);
  EXPECT_NEAR(right.y, 0.5F, 1e-5F);
  EXPECT_NEAR(right.z, 5.0F, 1e-5F);
}

TEST_F(CameraTest, ViewportAndWorldRoundTrip) {
  Camera& cam = add_camera("cam");
  cam.transform().set_local_position({0, 4, -8});
  cam.transform().set_local_euler({20, 10, 0});
  cam.field_of_view = 50.0F;
  // The centre, two opposite corners and an uneven point, each at another depth, so swapped axes
  // or a wrong aspect would show.
  const glm::vec3 viewports[] = {{0.5F, 0.5F, 10}, {0, 0, 1}, {1, 1, 30}, {0.25F, 0.8F, 12}};
  for (const glm::vec3& v : viewports) {
    const glm::vec3 world_point = cam.viewport_to_world(v);
    const glm::vec3 back = cam.world_to_viewport(world_point);
    EXPECT_NEAR(back.x, v.x, 1e-4F);
    EXPECT_NEAR(back.y, v.y, 1e-4F);
    EXPECT_NEAR(back.z, v.z, 1e-3F);
  }
  // The centre of the view at depth d lies d along the camera's forward axis.
  const glm::vec3 centre = cam.viewport_to_world({0.5F, 0.5F, 10});
  const glm::vec3 expected = cam.transform().world_position() + cam.transform().forward() * 10.0F;
  EXPECT_NEAR(glm::distance(centre, expected), 0.0F, 1e-4F);
  // A ray through the bottom-left pixel goes through the bottom-left corner of the view.
  const Ray ray = cam.screen_point_to_ray({0, 0});
  const glm::vec3 corner = cam.viewport_to_world({0, 0, 1});
  // Only directions are compared, measured from the ray's own origin, so it does not matter how
  // far along the line the ray starts.
  EXPECT_NEAR(glm::distance(glm::normalize(corner - ray.origin), ray.direction), 0.0F, 1e-5F);
}

TEST(CameraWithoutInput, FallsBackToThePortraitWindowSize) {
  World world;
  Camera& cam = world.create_object("cam").add_component<Camera>();
  // Without an InputState the size is fixed at 720 x 1280, so pixel 360 is the middle of the
  // width.
  EXPECT_EQ(cam.screen_size(), glm::ivec2(720, 1280));
  EXPECT_FLOAT_EQ(cam.screen_to_viewport({360, 640, 0}).x, 0.5F);
}

}  // namespace
}  // namespace glide::platform
