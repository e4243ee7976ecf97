// Contact begins and ends, step by step, for the situations a level puts the rider in.
// Each scenario lists every hook call it expects: which step, what kind, who hears it, about whom.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace glide::platform::test {
namespace {

constexpr ContactKind kTB = ContactKind::TriggerBegin;
constexpr ContactKind kTE = ContactKind::TriggerEnd;
constexpr ContactKind kCB = ContactKind::CollisionBegin;
constexpr ContactKind kCE = ContactKind::CollisionEnd;

struct Scenario {
  std::string name;
  std::function<void(PhysicsFixture&)> build;  ///< objects, listeners and the per-step script
  int steps = 0;
  std::vector<Heard> expected;
};

BoxCollider& box(GameObject& o, glm::vec3 size, bool trigger = false) {
  auto& b = o.add_component<BoxCollider>();
  b.size = size;
  b.trigger = trigger;
  return b;
}

SphereCollider& sphere(GameObject& o, float radius, bool trigger = false) {
  auto& s = o.add_component<SphereCollider>();
  s.radius = radius;
  s.trigger = trigger;
  return s;
}

RigidBody& kinematic_body(GameObject& o) {
  auto& rb = o.add_component<RigidBody>();
  rb.set_kinematic(true);
  return rb;
}

/// Moves an object along X in each step: x = start + per_step * step.
std::function<void(int)> slide_x(GameObject& o, float start, float per_step) {
  return [&o, start, per_step](int step) {
    glm::vec3 p = o.transform().local_position();
    p.x = start + per_step * static_cast<float>(step);
    o.transform().set_local_position(p);
  };
}

/// The switch-off cases: one pad that the skate overlaps from the first step, taken away at step
/// 3 by `off` and (where it can come back) brought back at step 6 by `on`. The skate is a trigger
/// on a kinematic body, as the rider's skates are: a trigger that stands still meets only what
/// moves.
Scenario switched_off(std::string name, std::function<void(GameObject&)> off, std::function<void(GameObject&)> on,
                      std::vector<Heard> expected) {
  return {std::move(name),
          [off, on](PhysicsFixture& f) {
            GameObject& pad = f.object("Pad");
            box(pad, glm::vec3(1.0F));
            GameObject& skate = f.object("Skate");
            kinematic_body(skate);
            sphere(skate, 0.25F, true);
            f.listen(pad);
            f.listen(skate);
            f.each_step([&pad, off, on](int step) {
              if (step == 3) {
                off(pad);
              }
              if (step == 6 && on) {
                on(pad);
              }
            });
          },
          8, std::move(expected)};
}

std::vector<Scenario> scenarios() {
  std::vector<Scenario> all;

  // Free fall under g = 10 from a 0.51 m gap: the step that starts 0.034 m into the ground is
  // step 17 (the one before starts 0.03 m above it). Launched upward in step 40, the ball starts
  // step 41 clear of the ground.
  all.push_back({"DynamicBodyLandsOnStaticGround",
                 [](PhysicsFixture& f) {
                   f.physics->set_gravity({0.0F, -10.0F, 0.0F});
                   GameObject& ground = f.object("Ground", {0.0F, -0.5F, 0.0F});
                   box(ground, {10.0F, 1.0F, 10.0F});
                   GameObject& ball = f.object("Ball", {0.0F, 1.01F, 0.0F});
                   auto& rb = ball.add_component<RigidBody>();
                   sphere(ball, 0.5F);
                   f.listen(ground);
                   f.listen(ball);
                   f.each_step([&rb](int step) {
                     if (step == 40) {
                       rb.set_velocity({0.0F, 5.0F, 0.0F});
                     }
                   });
                 },
                 45,
                 {{17, kCB, "Ball", "Ground"},
                  {17, kCB, "Ground", "Ball"},
                  {41, kCE, "Ball", "Ground"},
                  {41, kCE, "Ground", "Ball"}}});

  // A 1 m trigger on a child of a kinematic body crosses a 1 m box at 0.25 m a step: it first
  // overlaps at x = -0.85 (step 6) and is first clear at x = 1.15 (step 14). The body's object
  // hears its collider's contacts too.
  all.push_back({"KinematicTriggerPassesThroughStaticBox",
                 [](PhysicsFixture& f) {
                   GameObject& wall = f.object("Wall");
                   box(wall, glm::vec3(1.0F));
                   GameObject& probe = f.object("Probe", {-2.35F, 0.0F, 0.0F});
                   kinematic_body(probe);
                   GameObject& sensor = f.object("Sensor", glm::vec3(0.0F), &probe);
                   box(sensor, glm::vec3(1.0F), true);
                   f.listen(wall);
                   f.listen(probe);
                   f.listen(sensor);
                   f.each_step(slide_x(probe, -2.35F, 0.25F));
                 },
                 18,
                 {{6, kTB, "Sensor", "Wall"},
                  {6, kTB, "Probe", "Wall"},
                  {6, kTB, "Wall", "Sensor"},
                  {14, kTE, "Sensor", "Wall"},
                  {14, kTE, "Probe", "Wall"},
                  {14, kTE, "Wall", "Sensor"}}});

  // A skate (a trigger on a kinematic body) inside two overlapping static boxes walks out of one
  // of them: A spans x in [-1, 1], B spans [0, 3]; the 0.25 m skate is clear of B from x = -0.4.
  all.push_back({"TriggerInsideTwoOverlappingBoxesLeavesOne",
                 [](PhysicsFixture& f) {
                   GameObject& a = f.object("BaseA");
                   box(a, {2.0F, 1.0F, 1.0F});
                   GameObject& b = f.object("BaseB", {1.5F, 0.0F, 0.0F});
                   box(b, {3.0F, 1.0F, 1.0F});
                   GameObject& skate = f.object("Skate", {0.8F, 0.0F, 0.0F});
                   kinematic_body(skate);
                   sphere(skate, 0.25F, true);
                   f.listen(a);
                   f.listen(b);
                   f.listen(skate);
                   f.each_step(slide_x(skate, 0.8F, -0.3F));
                 },
                 6,
                 {{1, kTB, "Skate", "BaseA"},
                  {1, kTB, "BaseA", "Skate"},
                  {1, kTB, "Skate", "BaseB"},
                  {1, kTB, "BaseB", "Skate"},
                  {4, kTE, "Skate", "BaseB"},
                  {4, kTE, "BaseB", "Skate"}}});

  // Taken away while overlapping: no end on either side; back while overlapping: a new begin.
  const std::vector<Heard> begin_at_1_and_6 = {
      {1, kTB, "Pad", "Skate"}, {1, kTB, "Skate", "Pad"}, {6, kTB, "Pad", "Skate"}, {6, kTB, "Skate", "Pad"}};
  all.push_back(switched_off(
      "ColliderSwitchedOffWhileOverlapping",
      [](GameObject& pad) { pad.get_component<BoxCollider>()->set_enabled(false); },
      [](GameObject& pad) { pad.get_component<BoxCollider>()->set_enabled(true); }, begin_at_1_and_6));
  all.push_back(switched_off(
      "ObjectDeactivatedWhileOverlapping", [](GameObject& pad) { pad.set_active(false); },
      [](GameObject& pad) { pad.set_active(true); },
      // The pad's own recorder is off while its object is: it hears the new begin again.
      begin_at_1_and_6));
  all.push_back(switched_off("ColliderDestroyedWhileOverlapping", [](GameObject& pad) { pad.world().destroy(pad); },
                             nullptr, {{1, kTB, "Pad", "Skate"}, {1, kTB, "Skate", "Pad"}}));

  // Two triggers, one on a moving kinematic body: a 1 m box and a 0.5 m sphere touch once the
  // box's centre is within 1 m of the sphere's: from x = -0.85 (step 4) to 0.95 (step 10).
  all.push_back(
      {"TwoTriggersOverlapEachOther",
       [](PhysicsFixture& f) {
         GameObject& left = f.object("Left", {-2.05F, 0.0F, 0.0F});
         kinematic_body(left);
         box(left, glm::vec3(1.0F), true);
         GameObject& right = f.object("Right");
         sphere(right, 0.5F, true);
         f.listen(left);
         f.listen(right);
         f.each_step(slide_x(left, -2.05F, 0.3F));
       },
       13,
       {{4, kTB, "Left", "Right"}, {4, kTB, "Right", "Left"}, {11, kTE, "Left", "Right"}, {11, kTE, "Right", "Left"}}});

  // A static solid moved by its transform through a static trigger: the same steps as above.
  all.push_back(
      {"StaticBoxMovedThroughStaticTrigger",
       [](PhysicsFixture& f) {
         GameObject& crate = f.object("Crate", {-2.05F, 0.0F, 0.0F});
         box(crate, glm::vec3(1.0F));
         GameObject& zone = f.object("Zone");
         sphere(zone, 0.5F, true);
         f.listen(crate);
         f.listen(zone);
         f.each_step(slide_x(crate, -2.05F, 0.3F));
       },
       13,
       {{4, kTB, "Crate", "Zone"}, {4, kTB, "Zone", "Crate"}, {11, kTE, "Crate", "Zone"}, {11, kTE, "Zone", "Crate"}}});

  // Pads, bars and gates stand still on the ground: two still things never meet, so a trigger
  // laid into the ground and another laid over it hear nothing, however long they stay.
  all.push_back({"StillTriggersMeetNeitherTheGroundNorEachOther",
                 [](PhysicsFixture& f) {
                   GameObject& ground = f.object("Ground", {0.0F, -0.5F, 0.0F});
                   box(ground, {10.0F, 1.0F, 10.0F});
                   GameObject& pad = f.object("Pad", {0.0F, 0.0F, 0.0F});
                   box(pad, {1.0F, 0.2F, 1.0F}, true);
                   GameObject& gate = f.object("Gate", {0.2F, 0.0F, 0.0F});
                   sphere(gate, 0.5F, true);
                   f.listen(ground);
                   f.listen(pad);
                   f.listen(gate);
                 },
                 6,
                 {}});

  // A trigger with no body that is moved by its transform meets what stands still from the step
  // it first moves: it is treated as moving from then on.
  all.push_back({"BodilessTriggerMeetsStillThingsOnceItMoves",
                 [](PhysicsFixture& f) {
                   GameObject& wall = f.object("Wall");
                   box(wall, glm::vec3(1.0F));
                   GameObject& pad = f.object("Pad", {0.2F, 0.0F, 0.0F});
                   box(pad, glm::vec3(0.5F), true);
                   GameObject& probe = f.object("Probe", {0.1F, 0.0F, 0.0F});
                   sphere(probe, 0.2F, true);
                   f.listen(probe);
                   f.each_step([&probe](int step) {
                     if (step == 3) {
                       probe.transform().set_local_position({0.0F, 0.0F, 0.0F});
                     }
                   });
                 },
                 5,
                 {{3, kTB, "Probe", "Pad"}, {3, kTB, "Probe", "Wall"}}});

  // A ball come to rest inside a still trigger falls asleep there: neither side is looked at
  // again, and the overlap must not read as ended.
  all.push_back({"BodyAsleepInsideAStillTriggerStaysInside",
                 [](PhysicsFixture& f) {
                   GameObject& ground = f.object("Ground", {0.0F, -0.5F, 0.0F});
                   box(ground, {10.0F, 1.0F, 10.0F});
                   GameObject& zone = f.object("Zone", {0.0F, 0.5F, 0.0F});
                   box(zone, glm::vec3(2.0F), true);
                   GameObject& ball = f.object("Ball", {0.0F, 0.5F, 0.0F});
                   ball.add_component<RigidBody>();
                   sphere(ball, 0.5F);
                   f.listen(zone);
                   f.listen(ball);
                 },
                 200,
                 {{1, kTB, "Ball", "Zone"}, {1, kTB, "Zone", "Ball"}, {1, kCB, "Ball", "Ground"}}});

  // A ball put down on the ground falls asleep there (after two quiet seconds): its contact stays,
  // and a trigger sweeping through it from step 150 still sees it, from x = -0.55 to 0.55.
  all.push_back(
      {"SleepingBodyKeepsItsContactAndIsSeenByTriggers",
       [](PhysicsFixture& f) {
         GameObject& ground = f.object("Ground", {0.0F, -0.5F, 0.0F});
         box(ground, {10.0F, 1.0F, 10.0F});
         GameObject& ball = f.object("Ball", {0.0F, 0.5F, 0.0F});
         ball.add_component<RigidBody>();
         sphere(ball, 0.5F);
         GameObject& probe = f.object("Probe", {-5.0F, 0.5F, 0.0F});
         kinematic_body(probe);
         box(probe, glm::vec3(0.2F), true);
         f.listen(ground);
         f.listen(ball);
         f.listen(probe);
         f.each_step([&probe](int step) {
           if (step >= 150) {
             probe.transform().set_local_position({-1.05F + 0.1F * static_cast<float>(step - 150), 0.5F, 0.0F});
           }
         });
       },
       170,
       {{1, kCB, "Ball", "Ground"},
        {1, kCB, "Ground", "Ball"},
        {155, kTB, "Probe", "Ball"},
        {155, kTB, "Ball", "Probe"},
        {167, kTE, "Probe", "Ball"},
        {167, kTE, "Ball", "Probe"}}});

  // A rider's skate overlaps the rider's own capsule and a ragdoll bone of the rider, and the
  // ground below: only the ground is heard, by the skate and by the rider's object (its body).
  all.push_back({"OwnHierarchyNeverTouches",
                 [](PhysicsFixture& f) {
                   GameObject& ground = f.object("Ground", {0.0F, 0.5F, 0.0F});
                   box(ground, {4.0F, 1.0F, 4.0F});
                   GameObject& rider = f.object("Rider", {0.0F, 2.0F, 0.0F});
                   auto& rb = rider.add_component<RigidBody>();
                   rb.use_gravity = false;
                   rb.freeze_rotation = glm::vec3(1.0F);
                   auto& capsule = rider.add_component<CapsuleCollider>();
                   capsule.radius = 0.3F;
                   capsule.height = 1.0F;
                   GameObject& bone = f.object("Bone", glm::vec3(0.0F), &rider);
                   kinematic_body(bone);
                   auto& bone_capsule = bone.add_component<CapsuleCollider>();
                   bone_capsule.radius = 0.3F;
                   bone_capsule.height = 1.0F;
                   GameObject& skate = f.object("Skate", {0.0F, -0.75F, 0.0F}, &rider);
                   box(skate, {0.3F, 0.7F, 0.3F}, true);
                   for (GameObject* o : {&ground, &rider, &bone, &skate}) {
                     f.listen(*o);
                   }
                 },
                 3,
                 {{1, kTB, "Skate", "Ground"}, {1, kTB, "Rider", "Ground"}, {1, kTB, "Ground", "Skate"}}});

  // The skate's mesh collider with no points is the unit box under the object's scale: 2 m long
  // here, so it reaches the wall at x = -1.45 (step 2), not when a unit box would.
  all.push_back({"MeshTriggerTakesTheObjectScale",
                 [](PhysicsFixture& f) {
                   GameObject& wall = f.object("Wall");
                   box(wall, glm::vec3(1.0F));
                   GameObject& skate = f.object("Skate", {-1.65F, 0.0F, 0.0F});
                   skate.transform().set_local_scale({2.0F, 0.2F, 0.2F});
                   skate.add_component<MeshCollider>().trigger = true;
                   f.listen(skate);
                   f.each_step(slide_x(skate, -1.65F, 0.1F));
                 },
                 3,
                 {{2, kTB, "Skate", "Wall"}}});

  // A hull from points, also scaled by the object: half-lengths 0.5 x 2 = 1 along X.
  all.push_back({"MeshTriggerHullFromPoints",
                 [](PhysicsFixture& f) {
                   GameObject& wall = f.object("Wall");
                   box(wall, glm::vec3(1.0F));
                   GameObject& skate = f.object("Skate", {-1.65F, 0.0F, 0.0F});
                   skate.transform().set_local_scale({2.0F, 1.0F, 1.0F});
                   auto& mesh = skate.add_component<MeshCollider>();
                   mesh.trigger = true;
                   for (float x : {-0.5F, 0.5F}) {
                     for (float y : {-0.1F, 0.1F}) {
                       for (float z : {-0.1F, 0.1F}) {
                         mesh.points.emplace_back(x, y, z);
                       }
                     }
                   }
                   f.listen(skate);
                   f.each_step(slide_x(skate, -1.65F, 0.1F));
                 },
                 3,
                 {{2, kTB, "Skate", "Wall"}}});

  return all;
}

class ContactScenarios : public ::testing::TestWithParam<Scenario> {};

TEST_P(ContactScenarios, EachBeginAndEndComesInItsStep) {
  PhysicsFixture f;
  GetParam().build(f);
  f.frames(GetParam().steps);
  std::vector<Heard> got = f.heard;
  std::vector<Heard> want = GetParam().expected;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Physics, ContactScenarios, ::testing::ValuesIn(scenarios()),
                         [](const auto& p) { return p.param.name; });

TEST(ContactOrder, EndsComeBeforeBeginsWithinOneStep) {
  // A skate stepping from one ground piece onto the next in a single step: whoever follows the
  // last event must end up "on the ground".
  PhysicsFixture f;
  GameObject& a = f.object("PieceA", {-1.0F, 0.0F, 0.0F});
  box(a, {1.0F, 1.0F, 1.0F});
  GameObject& b = f.object("PieceB", {1.0F, 0.0F, 0.0F});
  box(b, {1.0F, 1.0F, 1.0F});
  GameObject& skate = f.object("Skate", {-1.0F, 0.0F, 0.0F});
  kinematic_body(skate);
  sphere(skate, 0.2F, true);
  f.listen(skate);
  f.each_step([&skate](int step) {
    if (step == 3) {
      skate.transform().set_local_position({1.0F, 0.0F, 0.0F});
    }
  });
  f.frames(4);
  ASSERT_EQ(f.heard.size(), 3U);
  EXPECT_EQ(f.heard[1], (Heard{3, kTE, "Skate", "PieceA"}));
  EXPECT_EQ(f.heard[2], (Heard{3, kTB, "Skate", "PieceB"}));
}

/// Switches its object's collider off at its first contact with an "OBSTACLES" object, as a
/// skate does when it crashes.
class CrashOnObstacle final : public Component {
 public:
  static constexpr const char* kTypeName = "TestCrashOnObstacle";
  void on_trigger_begin(const Contact& other) override {
    if (other.tag == "OBSTACLES") {
      game_object().get_component<Collider>()->set_enabled(false);
    }
  }
};

TEST(ContactHandlers, ColliderSwitchedOffInItsOwnHandlerEndsNothing) {
  PhysicsFixture f;
  GameObject& ground = f.object("Ground", {0.0F, -0.5F, 0.0F});
  ground.set_tag("BASE");
  box(ground, {10.0F, 1.0F, 10.0F});
  GameObject& rock = f.object("Rock", {2.0F, 0.0F, 0.0F});
  rock.set_tag("OBSTACLES");
  box(rock, glm::vec3(0.5F));
  GameObject& skate = f.object("Skate", {0.0F, 0.05F, 0.0F});
  kinematic_body(skate);
  auto& collider = sphere(skate, 0.1F, true);
  skate.add_component<CrashOnObstacle>();
  f.listen(skate);
  f.listen(ground);
  f.listen(rock);
  f.each_step(slide_x(skate, 1.0F, 0.2F));  // reaches the rock at x = 1.8 (step 4)
  f.frames(8);
  std::vector<Heard> want = {
      {1, kTB, "Skate", "Ground"}, {1, kTB, "Ground", "Skate"}, {4, kTB, "Skate", "Rock"}, {4, kTB, "Rock", "Skate"}};
  std::vector<Heard> got = f.heard;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want) << "the step that found both contacts delivers them; nothing ends afterwards";
  EXPECT_FALSE(collider.enabled());
  EXPECT_EQ(f.physics->contact_count(), 0U);
}

TEST(ContactHandlers, ReparentedTriggerKeepsItsContactAndReportsToItsNewBody) {
  PhysicsFixture f;
  GameObject& wall = f.object("Wall");
  box(wall, glm::vec3(1.0F));
  GameObject& first = f.object("First");
  kinematic_body(first);
  GameObject& second = f.object("Second", {0.0F, 5.0F, 0.0F});
  kinematic_body(second);
  GameObject& sensor = f.object("Sensor", glm::vec3(0.0F), &first);
  sphere(sensor, 0.25F, true);
  for (GameObject* o : {&first, &second, &sensor}) {
    f.listen(*o);
  }
  f.each_step([&](int step) {
    if (step == 3) {
      sensor.transform().set_parent(&second.transform(), true);
    }
    if (step == 5) {
      sensor.transform().set_local_position({0.0F, -3.0F, 0.0F});  // world y = 2: clear of the wall
    }
  });
  f.frames(6);
  std::vector<Heard> want = {
      {1, kTB, "Sensor", "Wall"}, {1, kTB, "First", "Wall"}, {5, kTE, "Sensor", "Wall"}, {5, kTE, "Second", "Wall"}};
  std::vector<Heard> got = f.heard;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace glide::platform::test
