// The physics components and the "physics" settings block as scene files use them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "physics_fixture.hpp"
#include "platform/core/reflection.hpp"
#include "platform/physics/physics_types.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/scene_loader.hpp"

namespace glide::platform::test {
namespace {

// Checks the two ways physics enters a scene: as components on objects and as the "physics"
// settings block. The first test loads a whole document into a fixture's world, runs 150 frames
// and looks at where things ended up. The parameterised tests call the registered settings handler
// directly with malformed blocks. Both kinds need register_physics_types() first, because
// component types and the handler are found by name in the global registry.
TEST(PhysicsScene, EveryFieldLoadsAndTheSceneSimulates) {
  register_physics_types();
  PhysicsFixture f;
  const nlohmann::json doc = nlohmann::json::parse(R"({
    "settings": {"physics": {"gravity": [0, -10, 0]}},
    "objects": [
      {"name": "Ground", "tag": "BASE", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [10, 1, 10], "center": [0, 0, 0], "trigger": false}]},
      {"name": "Ball", "position": [0, 3, 0], "scale": [2, 2, 2],
       "components": [
         {"type": "Rigidbody", "mass": 2, "kinematic": false, "use_gravity": true, "linear_damping": 0.1,
          "angular_damping": 0.05, "freeze_rotation": [1, 1, 1]},
         {"type": "SphereCollider", "radius": 0.5}]},
      {"name": "Post", "position": [20, 5, 0],
       "components": [{"type": "Rigidbody", "kinematic": true},
                      {"type": "MeshCollider", "trigger": true, "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]}],
       "children": [
         {"name": "Arm", "position": [0, -1, 0],
          "components": [
            {"type": "Rigidbody"},
            {"type": "CapsuleCollider", "radius": 0.1, "height": 1, "center": [0, -0.5, 0]},
            {"type": "HingeJoint", "connected_body": "Post", "anchor": [0, 0, 0], "axis": [0, 0, 1],
             "use_limits": true, "min_angle": -30, "max_angle": 30}]},
         {"name": "Hand", "position": [0, -2, 0],
          "components": [
            {"type": "Rigidbody"},
            {"type": "SphereCollider", "radius": 0.1},
            {"type": "ConeTwistJoint", "connected_body": "Arm", "anchor": [0, 0, 0], "axis": [0, -1, 0],
             "swing_axis": [1, 0, 0], "twist_limit": 10, "swing_limit1": 30, "swing_limit2": 20}]}]}
    ]})");
  SceneLoader loader(".");
  const auto error = loader.load_document(f.world, doc, "physics-test.json");
  // An ASSERT, since the lines below dereference objects that only exist if the document loaded.
  ASSERT_TRUE(error.ok()) << error.error().line();
  EXPECT_EQ(f.physics->gravity(), glm::vec3(0.0F, -10.0F, 0.0F));
  // The ball's underside starts 2 m above the ground's top at y = 0. At 10 m/s² it lands after
  // about 0.63 s, and 150 steps of 0.02 s give 3 s to settle.
  f.frames(150);
  // Radius 0.5 under a scale of 2 rests 1 m above the ground.
  EXPECT_NEAR(f.world.find("Ball")->transform().world_position().y, 1.0F, 0.02F);
  EXPECT_TRUE(f.world.find("Post")->get_component<RigidBody>()->kinematic());
  // The hinge from Arm to Post and the cone-twist from Hand to Arm, both found by object name.
  EXPECT_EQ(f.physics->joint_count(), 2U);
}

struct BadSettings {
  // Becomes the test's name suffix, so it must be unique and hold no spaces.
  std::string name;
  // JSON text parsed inside the test. It has to be well-formed, or parse() throws before the
  // handler is reached.
  const char* block;
};

class PhysicsSettings : public ::testing::TestWithParam<BadSettings> {};

TEST_P(PhysicsSettings, BadBlockIsRefusedWithAReasonAndGravityStays) {
  register_physics_types();
  const TypeRegistry::SettingsHandler* handler = TypeRegistry::global().settings("physics");
  ASSERT_NE(handler, nullptr);
  PhysicsFixture f;
  EXPECT_FALSE((*handler)(f.world, nlohmann::json::parse(GetParam().block)).ok());
  // The fixture's starting gravity. The UnknownKey case carries a valid gravity next to the bad
  // key, so the handler must not apply anything until the whole block has passed.
  EXPECT_EQ(f.physics->gravity(), glm::vec3(0.0F, -9.81F, 0.0F));
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsSettings,
                         ::testing::Values(BadSettings{"NotAnObject", "[0, -10, 0]"},
                                           BadSettings{"UnknownKey", R"({"gravity": [0, -10, 0], "drag": 1})"},
                                           BadSettings{"TwoNumbers", R"({"gravity": [0, -10]})"},
                                           BadSettings{"NotNumbers", R"({"gravity": ["0", "-10", "0"]})"}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace glide::platform::test
