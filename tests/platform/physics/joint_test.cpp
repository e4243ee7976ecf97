// Joints: a ragdoll that is kinematic until released, then falls and keeps its joints; hinge
// limits that hold on the side gravity pushes toward.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigid_body.hpp"
#include "ragdoll_rig.hpp"

namespace glide::platform::test {
namespace {

glm::vec3 point_of(const GameObject& o, const glm::vec3& local) {
  return glm::vec3(o.transform().world_matrix() * glm::vec4(local, 1.0F));
}

TEST(Ragdoll, KinematicUntilReleasedThenFallsAndStaysJointed) {
  PhysicsFixture f;
  GameObject& ground = f.object("Ground", {0.0F, -0.5F, 0.0F});
  ground.add_component<BoxCollider>().size = {20.0F, 1.0F, 20.0F};
  GameObject& rider = f.object("Rider", {0.0F, 2.0F, 0.0F});
  // Kinematic, as a rider's ragdoll is kept until released.
  Rig rig = build_ragdoll(f.world, rider, {.kinematic = true});
  ASSERT_EQ(rig.bodies.size(), 11U);

  // Where each joint's anchor sits in its parent bone, measured in the rest pose.
  struct Anchor {
    GameObject* bone;
    GameObject* parent;
    glm::vec3 in_bone;
    glm::vec3 in_parent;
  };
  std::vector<Anchor> anchors;
  for (std::size_t i = 0; i < skeleton().size(); ++i) {
    const BoneLayout& layout = skeleton()[i];
    if (layout.link == BoneLink::None) {
      continue;
    }
    GameObject* parent = rig.bones[static_cast<std::size_t>(layout.parent)];
    const glm::vec3 world = point_of(*rig.bones[i], layout.anchor);
    const glm::vec3 in_parent = glm::vec3(glm::inverse(parent->transform().world_matrix()) * glm::vec4(world, 1.0F));
    anchors.push_back({rig.bones[i], parent, layout.anchor, in_parent});
  }
  std::vector<glm::vec3> rest;
  for (GameObject* b : rig.bones) {
    rest.push_back(b->transform().world_position());
  }

  f.frames(20);
  for (std::size_t i = 0; i < rig.bones.size(); ++i) {
    EXPECT_EQ(rig.bones[i]->transform().world_position(), rest[i]) << rig.bones[i]->name() << " held while kinematic";
  }
  EXPECT_EQ(f.physics->joint_count(), 10U);

  f.each_step([&rig](int step) {
    if (step == 21) {
      for (RigidBody* rb : rig.bodies) {
        rb->set_kinematic(false);
      }
    }
  });
  f.frames(26);  // steps 21..46: a quarter second of free fall would be 0.31 m, half a second 1.23 m
  GameObject& hips = *rig.bones.front();
  EXPECT_LT(hips.transform().world_position().y, rest.front().y - 0.8F) << "falls under gravity";

  f.frames(100);
  for (const Anchor& a : anchors) {
    const float gap = glm::length(point_of(*a.bone, a.in_bone) - point_of(*a.parent, a.in_parent));
    EXPECT_LT(gap, 0.05F) << a.bone->name() << " stays joined to " << a.parent->name();
  }
  for (GameObject* b : rig.bones) {
    EXPECT_GT(b->transform().world_position().y, -0.05F) << b->name() << " rests on the ground, not through it";
  }
  EXPECT_LT(hips.transform().world_position().y, 0.6F) << "lies on the ground";
}

struct HingeCase {
  std::string name;
  bool connected = false;  ///< to a kinematic pivot body, else to the world
  bool use_limits = true;
  float min_angle = 0.0F;
  float max_angle = 0.0F;
  float expected = 0.0F;  ///< where the bar comes to rest, degrees about +Z from +X
};

class Hinge : public ::testing::TestWithParam<HingeCase> {};

TEST_P(Hinge, BarSettlesWhereGravityAndTheLimitsLeaveIt) {
  const HingeCase& c = GetParam();
  PhysicsFixture f;
  f.physics->set_gravity({0.0F, -10.0F, 0.0F});
  GameObject& pivot = f.object("Pivot", {0.0F, 5.0F, 0.0F});
  auto& pivot_body = pivot.add_component<RigidBody>();
  pivot_body.set_kinematic(true);
  // A bar along +X from its hinge at the object's origin; gravity turns it toward -Y.
  GameObject& bar = f.object("Bar", {0.0F, 5.0F, 0.0F});
  auto& rb = bar.add_component<RigidBody>();
  rb.linear_damping = 3.0F;  // the swing's energy is mostly in the centre's motion
  rb.angular_damping = 3.0F;
  auto& shape = bar.add_component<BoxCollider>();
  shape.size = {1.0F, 0.1F, 0.1F};
  shape.center = {0.5F, 0.0F, 0.0F};
  auto& hinge = bar.add_component<HingeJoint>();
  hinge.axis = {0.0F, 0.0F, 1.0F};
  hinge.use_limits = c.use_limits;
  hinge.min_angle = c.min_angle;
  hinge.max_angle = c.max_angle;
  if (c.connected) {
    hinge.connected_body = &pivot_body;
  }
  f.frames(250);
  const glm::vec3 along = bar.transform().world_rotation() * glm::vec3(1.0F, 0.0F, 0.0F);
  EXPECT_NEAR(glm::degrees(std::atan2(along.y, along.x)), c.expected, 3.0F);
  EXPECT_NEAR(glm::length(bar.transform().world_position() - pivot.transform().world_position()), 0.0F, 0.02F)
      << "the hinge holds its anchor";
}

INSTANTIATE_TEST_SUITE_P(Physics, Hinge,
                         ::testing::Values(HingeCase{"ToTheWorldUnlimitedHangsDown", false, false, 0, 0, -90.0F},
                                           HingeCase{"ToTheWorldStopsAtItsLowerLimit", false, true, -20.0F, 60.0F,
                                                     -20.0F},
                                           HingeCase{"ToABodyStopsAtItsLowerLimit", true, true, -20.0F, 60.0F, -20.0F},
                                           HingeCase{"ToABodyWithAWideLimit", true, true, -60.0F, 10.0F, -60.0F}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace glide::platform::test
