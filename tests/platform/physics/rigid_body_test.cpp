// Rigid bodies: launches that replace the velocity, riding along under a moving carrier,
// writing poses back through the hierarchy, and the kinematic switch.

#include "platform/physics/rigid_body.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/cone_twist_joint.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace glide::platform::test {
namespace {

// Drives rigid bodies one fixed step per frame and compares the results with numbers worked out by
// hand. Handlers given to each_step write velocities, poses or the kinematic flag at a chosen
// step, while each_frame handlers move a parent object. frames(n) then runs the simulation, and
// the checks read the transform and velocity it left behind. Step numbers start at 1, so a write
// at step 10 is seen right after frames(10). The last tests cover a world without physics and a
// dynamic body parented to another.
constexpr float kG = 10.0F;

// Compares each axis separately, so the tolerance bounds every component, not the distance, and a
// failure names the axis.
void expect_near(const glm::vec3& got, const glm::vec3& want, float tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance) << "x";
  EXPECT_NEAR(got.y, want.y, tolerance) << "y";
  EXPECT_NEAR(got.z, want.z, tolerance) << "z";
}

// ---------------------------------------------------------------------------------------------
// A velocity written in a physics step is the velocity the body leaves that step with.

struct LaunchCase {
  std::string name;
  glm::vec3 before{0.0F};  ///< written at step 1
  bool on_ground = true;
  bool moving_carrier = false;
  float heading = 0.0F;  ///< yaw of the carrier, degrees
  float drag = 0.0F;
  std::vector<glm::vec3> writes;  ///< written in step 10, in order
};

// Each case prepares a different earlier motion, support, carrier and drag, none of which may show
// in the velocity after the launch step.
class Launch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(Launch, BodyLeavesTheStepWithExactlyTheWrittenVelocity) {
  const LaunchCase& c = GetParam();
  PhysicsFixture f;
  f.physics->set_gravity({0.0F, -kG, 0.0F});
  if (c.on_ground) {
    GameObject& ground = f.object("Ground", {0.0F, -0.5F, 0.0F});
    // A box 1 m thick centred at y = -0.5 has its top at y = 0. The rider's origin at y = 1 is
    // half its capsule's height above that, so it starts out standing on the ground.
    ground.add_component<BoxCollider>().size = {50.0F, 1.0F, 50.0F};
  }
  GameObject& carrier = f.object("Carrier");
  carrier.transform().set_local_euler({0.0F, c.heading, 0.0F});
  GameObject& rider = f.object("Rider", {0.0F, 1.0F, 0.0F}, &carrier);
  auto& rb = rider.add_component<RigidBody>();
  rb.freeze_rotation = glm::vec3(1.0F);
  rb.linear_damping = c.drag;
  auto& capsule = rider.add_component<CapsuleCollider>();
  capsule.radius = 0.3F;
  capsule.height = 2.0F;
  if (c.moving_carrier) {
    f.each_frame([&carrier] {
      // With one 0.02 s step per frame, 0.2 m a frame is 10 m/s. That motion carries the rider
      // along but must not be added to its own velocity.
      carrier.transform().set_local_position(carrier.transform().local_position() + glm::vec3(0.0F, 0.0F, 0.2F));
    });
  }
  f.each_step([&](int step) {
    if (step == 1) {
      rb.set_velocity(c.before);
    }
    if (step == 10) {
      // Several writes within one step replace each other. With (0, 14, 11) and then (0, 8, 10)
      // the body must leave with (0, 8, 10), not the sum.
      for (const glm::vec3& v : c.writes) {
        rb.set_velocity(v);
      }
    }
  });
  f.frames(10);
  // Needs at least one entry in writes, which each case below provides.
  const glm::vec3 launched = c.writes.back();
  // Compared exactly, without a tolerance: even one step of gravity, 10 * 0.02 = 0.2 m/s, or a
  // little drag would fail here.
  EXPECT_EQ(rb.velocity(), launched) << "right after the launch step";
  f.frame();
  // Gravity is back in step 11, so a launch at 14 m/s is down to about 13.8 m/s or less.
  EXPECT_NE(rb.velocity().y, launched.y) << "the step after it moves freely again";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Launch,
    ::testing::Values(
        LaunchCase{"FromRestOnTheGround", {}, true, false, 0.0F, 0.0F, {{0.0F, 14.0F, 11.0F}}},
        LaunchCase{"WhileFallingFast", {0.0F, -20.0F, 0.0F}, false, false, 0.0F, 0.0F, {{0.0F, 8.0F, 10.0F}}},
        LaunchCase{"WhileSlidingSideways", {5.0F, 0.0F, -3.0F}, true, false, 0.0F, 0.0F, {{0.0F, 14.0F, 11.0F}}},
        LaunchCase{
            "UnderATurnedMovingCarrierWithDrag", {1.0F, 2.0F, 3.0F}, true, true, 37.0F, 0.5F, {{0.0F, 14.0F, 11.0F}}},
        LaunchCase{"SpringThenRampInOneStepLastWins",
                   {},
                   true,
                   false,
                   0.0F,
                   0.0F,
                   {{0.0F, 14.0F, 11.0F}, {0.0F, 8.0F, 10.0F}}},
        LaunchCase{"HeavyDrag", {0.0F, 0.0F, 4.0F}, true, false, 0.0F, 5.0F, {{0.0F, 8.0F, 10.0F}}}),
    [](const auto& p) { return p.param.name; });

// ---------------------------------------------------------------------------------------------
// A dynamic body under a carrier that its frame handler moves rides along, keeping its velocity.

struct CarrierCase {
  std::string name;
  glm::vec3 move_per_frame{0.0F};
  float yaw_per_frame = 0.0F;
  glm::vec3 own_velocity{0.0F};
  glm::vec3 expected_world{0.0F};  ///< after 10 frames, from (0, 0, 2)
};

class Carrier : public ::testing::TestWithParam<CarrierCase> {};

TEST_P(Carrier, BodyUnderAMovingParentMovesWithIt) {
  const CarrierCase& c = GetParam();
  PhysicsFixture f;
  GameObject& carrier = f.object("Carrier");
  GameObject& rider = f.object("Rider", {0.0F, 0.0F, 2.0F}, &carrier);
  auto& rb = rider.add_component<RigidBody>();
  // Gravity would pull the rider about 0.2 m down in ten steps and hide what the carrier does.
  rb.use_gravity = false;
  // The body cannot turn by itself, so any change of its orientation comes from the carrier.
  rb.freeze_rotation = glm::vec3(1.0F);
  rider.add_component<SphereCollider>().radius = 0.3F;
  f.each_step([&](int step) {
    if (step == 1) {
      // Written once and never refreshed, so the velocity check at the end also shows that ten
      // steps under a moving parent did not wear it down.
      rb.set_velocity(c.own_velocity);
    }
  });
  f.each_frame([&] {
    carrier.transform().set_local_position(carrier.transform().local_position() + c.move_per_frame);
    carrier.transform().rotate_world_euler({0.0F, c.yaw_per_frame, 0.0F});
  });
  f.frames(10);
  expect_near(rider.transform().world_position(), c.expected_world, 1e-4F);
  expect_near(rb.velocity(), c.own_velocity, 1e-6F);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped. 1 means equal orientation.
  const float alignment = std::abs(glm::dot(rider.transform().world_rotation(), carrier.transform().world_rotation()));
  EXPECT_NEAR(alignment, 1.0F, 1e-5F) << "turns with the carrier";
}

// Translates: z goes from 2 to 2 + 10 * 0.1 = 3. KeepsItsOwnVelocity: x reaches 10 * 1 * 0.02 =
// 0.2, which needs the velocity written in step 1 to move the body in that same step.
INSTANTIATE_TEST_SUITE_P(
    Physics, Carrier,
    ::testing::Values(CarrierCase{"Translates", {0.0F, 0.0F, 0.1F}, 0.0F, {}, {0.0F, 0.0F, 3.0F}},
                      // Nine degrees a frame for ten frames: +Z turns onto +X.
                      CarrierCase{"TurnsAboutItsOrigin", {}, 9.0F, {}, {2.0F, 0.0F, 0.0F}},
                      // Ten steps of its own 1 m/s along X on top of the carrier's metre.
                      CarrierCase{
                          "KeepsItsOwnVelocity", {0.0F, 0.0F, 0.1F}, 0.0F, {1.0F, 0.0F, 0.0F}, {0.2F, 0.0F, 3.0F}}),
    [](const auto& p) { return p.param.name; });

// ---------------------------------------------------------------------------------------------
// A simulated pose is written back as a local pose through whatever the parent is.

struct ParentPose {
  std::string name;
  glm::vec3 position{0.0F};
  glm::vec3 euler{0.0F};
  glm::vec3 scale{1.0F};
};

class WriteBack : public ::testing::TestWithParam<ParentPose> {};

TEST_P(WriteBack, FallsStraightDownInWorldWhateverTheParent) {
  const ParentPose& p = GetParam();
  PhysicsFixture f;
  f.physics->set_gravity({0.0F, -kG, 0.0F});
  GameObject& parent = f.object("Parent", p.position);
  parent.transform().set_local_euler(p.euler);
  parent.transform().set_local_scale(p.scale);
  GameObject& ball = f.object("Ball", {1.0F, 0.0F, 0.0F}, &parent);
  ball.add_component<RigidBody>();
  ball.add_component<SphereCollider>();
  // Taken from the world pose, since each parent puts the local (1, 0, 0) somewhere else.
  const glm::vec3 start = ball.transform().world_position();
  f.frames(10);
  // Ten semi-implicit steps from rest fall g dt^2 (1 + 2 + ... + 10).
  expect_near(ball.transform().world_position(), start + glm::vec3(0.0F, -kG * 0.0004F * 55.0F, 0.0F), 1e-4F);
}

// The expected drop is 10 * 0.0004 * 55 = 0.22 m in every case. Writing the world pose straight
// into the local one would only work under the first parent; the others would turn, shift or scale
// it.
INSTANTIATE_TEST_SUITE_P(
    Physics, WriteBack,
    ::testing::Values(ParentPose{"UnderARootParent"},
                      ParentPose{"UnderATurnedParent", {3.0F, 1.0F, -2.0F}, {0.0F, 90.0F, 30.0F}},
                      ParentPose{
                          "UnderATurnedScaledParent", {3.0F, 1.0F, -2.0F}, {10.0F, 45.0F, 0.0F}, glm::vec3(2.0F)}),
    [](const auto& p) { return p.param.name; });

// ---------------------------------------------------------------------------------------------

TEST(Kinematic, SwitchesBothWaysAtAnyStep) {
  PhysicsFixture f;
  f.physics->set_gravity({0.0F, -kG, 0.0F});
  GameObject& ball = f.object("Ball", {0.0F, 10.0F, 0.0F});
  auto& rb = ball.add_component<RigidBody>();
  ball.add_component<SphereCollider>();
  float held_y = 0.0F;
  f.each_step([&](int step) {
    if (step == 6) {
      rb.set_kinematic(true);
      // Read before step 6 moves anything, so the exact comparison later requires that the switch
      // takes effect in this very step.
      held_y = ball.transform().local_position().y;
    }
    if (step == 9) {
      ball.transform().set_local_position({0.0F, 3.0F, 0.0F});
    }
    if (step == 12) {
      rb.set_kinematic(false);
    }
  });
  f.frames(5);
  EXPECT_LT(ball.transform().local_position().y, 10.0F) << "falls while dynamic";
  f.frames(3);
  EXPECT_TRUE(rb.kinematic());
  EXPECT_EQ(ball.transform().local_position().y, held_y) << "kinematic: stays where its transform is";
  f.frames(3);
  EXPECT_EQ(ball.transform().local_position().y, 3.0F) << "kinematic: follows its transform";
  f.frame();
  EXPECT_FALSE(rb.kinematic());
  // One step from rest gives -10 * 0.02 = -0.2 m/s. The roughly 1 m/s gained in the first five
  // steps must not come back.
  EXPECT_NEAR(rb.velocity().y, -kG * Time::kFixedStep, 1e-5F) << "dynamic again: falls from rest";
  EXPECT_LT(ball.transform().local_position().y, 3.0F);
}

TEST(MissingPhysics, ComponentsDoNothingAndOneWarningIsWritten) {
  World world;
  // A quiet log still records its lines, which are counted below.
  world.log().set_quiet(true);
  GameObject& a = world.create_object("A");
  auto& rb = a.add_component<RigidBody>();
  a.add_component<BoxCollider>();
  GameObject& b = world.create_object("B", &a);
  b.add_component<RigidBody>();
  b.add_component<ConeTwistJoint>();
  rb.set_velocity({1.0F, 2.0F, 3.0F});
  world.run_physics_step(nullptr);
  int warnings = 0;
  for (const LogLine& line : world.log().lines()) {
    warnings += line.level == LogLevel::Warning ? 1 : 0;
  }
  // Two bodies, a collider and a joint all lack a physics system, yet they share a single warning.
  EXPECT_EQ(warnings, 1);
  // The written velocity can still be read back, although nothing moves the object with it.
  EXPECT_EQ(rb.velocity(), glm::vec3(1.0F, 2.0F, 3.0F));
  EXPECT_EQ(a.transform().local_position(), glm::vec3(0.0F));
}

}  // namespace
}  // namespace glide::platform::test

namespace glide::platform::test {
namespace {

TEST(WriteBackOrder, DynamicChildOfADynamicParentFallsLikeItsParent) {
  // Both fall freely; the child must not also be carried by its parent's fall.
  PhysicsFixture f;
  f.physics->set_gravity({0.0F, -kG, 0.0F});
  GameObject& parent = f.object("Parent", {0.0F, 10.0F, 0.0F});
  parent.add_component<RigidBody>();
  parent.add_component<SphereCollider>().radius = 0.2F;
  // Three metres apart, the two spheres of radius 0.2 never touch, so each falls freely.
  GameObject& child = f.object("Child", {3.0F, 0.0F, 0.0F}, &parent);
  child.add_component<RigidBody>();
  child.add_component<SphereCollider>().radius = 0.2F;
  f.frames(10);
  // 0.22 m. A child also carried by its parent would drop twice that, to 9.56 instead of 9.78.
  const float fall = kG * 0.0004F * 55.0F;
  expect_near(parent.transform().world_position(), {0.0F, 10.0F - fall, 0.0F}, 1e-4F);
  expect_near(child.transform().world_position(), {3.0F, 10.0F - fall, 0.0F}, 1e-4F);
}

}  // namespace
}  // namespace glide::platform::test
