// One physics step of a level-sized world: through the engine (components, transforms, contact
// events) and, for comparison, the same world built with the simulation library alone.
//
// The world: 100 static boxes (60 ground pieces along +Z, 20 pads on the track, 20 obstacles
// beside it), a carrier moving back and forth along the track carrying the rider (a dynamic
// capsule with locked rotation) and two kinematic skate triggers, and the rider's 11-body
// jointed ragdoll, released (dynamic), dragged along by the rider and so always awake.
// Both worlds use the same simulation settings, so the ratio is the engine's own cost.

#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/bullet.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigid_body.hpp"
#include "ragdoll_rig.hpp"

namespace {

using glide::platform::BoxCollider;
using glide::platform::CapsuleCollider;
using glide::platform::Component;
using glide::platform::GameObject;
using glide::platform::MeshCollider;
using glide::platform::PhysicsSystem;
using glide::platform::RigidBody;
using glide::platform::Time;
using glide::platform::World;

constexpr float kStep = Time::kFixedStep;
// Run inside both constructors, outside the timed loops, so both benchmarks start measuring after
// step 100.
constexpr int kWarmUpSteps = 100;
/// Both runs step through the same stretch of play (the cost changes as the ragdoll tumbles).
constexpr int kMeasuredSteps = 10000;

// World-space centre and full side lengths; Bullet's box takes half of them.
struct StaticBox {
  glm::vec3 center;
  glm::vec3 size;
};

// The one source of static geometry for both worlds, so a change here reaches both and keeps them
// comparable.
std::vector<StaticBox> level_boxes() {
  std::vector<StaticBox> boxes;
  for (int i = 0; i < 60; ++i) {
    // Pieces 5.2 long stand 5 apart and overlap by 0.2, leaving no gap: the first spans z -2.6 to
    // 2.6, the next 2.4 to 7.6. Their tops lie at y = 0.
    boxes.push_back({{0.0F, -0.5F, 5.0F * static_cast<float>(i)}, {10.0F, 1.0F, 5.2F}});
  }
  for (int i = 0; i < 20; ++i) {
    // Half the 0.1 height is 0.05, so the pads rest on the ground's top.
    boxes.push_back({{0.0F, 0.05F, 15.0F * static_cast<float>(i) + 7.0F}, {2.0F, 0.1F, 1.0F}});
  }
  for (int i = 0; i < 20; ++i) {
    // The ground reaches x = 5 on either side; these start at 6.5, clear of it.
    boxes.push_back({{i % 2 == 0 ? -7.0F : 7.0F, 0.5F, 15.0F * static_cast<float>(i)}, {1.0F, 1.0F, 1.0F}});
  }
  return boxes;
}

/// Where the carrier is at a step: back and forth over the middle of the track, up to 18 m/s.
float carrier_z(int step) {
  // The peak speed is 120 * 0.15 = 18 m/s. The path stays within z 30 to 270, inside the ground's
  // -2.6 to 297.6.
  return 150.0F + 120.0F * std::sin(0.15F * kStep * static_cast<float>(step));
}

using glide::platform::test::BoneLayout;
using glide::platform::test::BoneLink;
using glide::platform::test::BoneShape;
using glide::platform::test::skeleton;

constexpr float kBoneMass = 3.0F;
constexpr float kRiderMass = 60.0F;
constexpr float kRiderRadius = 0.25F;
constexpr float kRiderHeight = 1.8F;
constexpr float kHingeMin = glide::platform::test::kBoneHingeMin;
constexpr float kHingeMax = glide::platform::test::kBoneHingeMax;
// BulletLevel::step uses only the x of these offsets, so y and z have to stay 0 for the two worlds
// to agree.
const glm::vec3 kSkateOffsets[2] = {{-0.1F, 0.0F, 0.0F}, {0.1F, 0.0F, 0.0F}};

// The eight corners of a box 0.1 wide, 0.05 high and 0.3 long, from which both worlds make the
// skate's convex shape.
std::vector<glm::vec3> skate_points() {
  std::vector<glm::vec3> points;
  for (float x : {-0.05F, 0.05F}) {
    for (float y : {-0.02F, 0.03F}) {
      for (float z : {-0.15F, 0.15F}) {
        points.emplace_back(x, y, z);
      }
    }
  }
  return points;
}

// ------------------------------------------------------------------------------------------------
// Through the engine.

/// Moves the carrier and the skates' bodies in the physics-step handler, as the path follower would.
class CarrierMover final : public Component {
 public:
  static constexpr const char* kTypeName = "BenchCarrierMover";
  // Not owned; set by EngineLevel before the first step, since fixed_update dereferences it
  // unchecked.
  GameObject* carrier = nullptr;
  // Counted up before use, so the first step places the carrier at carrier_z(1), just as
  // BulletLevel::step does.
  int step = 0;
  void fixed_update() override {
    ++step;
    carrier->transform().set_local_position({0.0F, 0.0F, carrier_z(step)});
  }
};

class EngineLevel {
 public:
  EngineLevel() {
    world_.log().set_quiet(true);
    // The world takes ownership; physics_ only points at the system and is valid as long as world_
    // lives.
    physics_ = &world_.add_system(std::make_unique<PhysicsSystem>(world_));
    for (const StaticBox& b : level_boxes()) {
      GameObject& o = world_.create_object("Ground");
      o.set_tag("BASE");
      o.transform().set_local_position(b.center);
      o.add_component<BoxCollider>().size = b.size;
    }
    GameObject& carrier = world_.create_object("Rider Carrier");
    carrier.transform().set_local_position({0.0F, 0.0F, carrier_z(0)});
    // As a child of the carrier the rider is shifted by the carrier's move; BulletLevel has no
    // hierarchy and adds that shift to its bodies by hand.
    GameObject& rider = world_.create_object("Rider", &carrier);
    auto& rider_body = rider.add_component<RigidBody>();
    rider_body.mass = kRiderMass;
    // All three axes locked, the counterpart of the zero angular factor in BulletLevel::add_body.
    rider_body.freeze_rotation = glm::vec3(1.0F);
    auto& capsule = rider.add_component<CapsuleCollider>();
    capsule.radius = kRiderRadius;
    capsule.height = kRiderHeight;
    // Raises the capsule by half its height, 0.9, so it spans y 0 to 1.8 above the rider's origin.
    capsule.center = {0.0F, kRiderHeight * 0.5F, 0.0F};

    // Released: every bone dynamic from the start, so the rider drags the whole body along.
    glide::platform::test::build_ragdoll(world_, rider, {.mass = kBoneMass, .kinematic = false, .name = "Bone"});
    for (const glm::vec3& offset : kSkateOffsets) {
      GameObject& skate = world_.create_object("Skate", &carrier);
      skate.transform().set_local_position(offset);
      skate.add_component<RigidBody>().set_kinematic(true);
      auto& mesh = skate.add_component<MeshCollider>();
      mesh.trigger = true;
      mesh.points = skate_points();
    }
    auto& mover = world_.create_object("Track").add_component<CarrierMover>();
    mover.carrier = &carrier;
    // Comes after the whole level is built and the mover has its carrier, and before the first
    // warm-up step.
    world_.run_starts();
    for (int i = 0; i < kWarmUpSteps; ++i) {
      step();
    }
  }

  void step() { world_.run_physics_step(physics_); }
  [[nodiscard]] std::size_t contacts() const { return physics_->contact_count(); }

 private:
  World world_;
  PhysicsSystem* physics_ = nullptr;
};

// ------------------------------------------------------------------------------------------------
// The simulation library alone, set up the way the engine sets it up.

constexpr int kDynamic = 1 << 0;
// Bullet tests a pair only if each side's group bit is in the other's mask. The statics' mask, for
// one, leaves out kStatic and kKinematic, so ground pieces are never paired with one another.
constexpr int kStatic = 1 << 1;
constexpr int kKinematic = 1 << 2;
constexpr int kTrigger = 1 << 3;
constexpr int kPlayer = 1 << 4;  ///< the rider and its bones never touch one another
constexpr int kAll = kDynamic | kStatic | kKinematic | kTrigger | kPlayer;

btVector3 bt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}

float damping_from_drag(float drag) {
  const float keep = 1.0F / (1.0F + drag * kStep);
  return 1.0F - std::pow(keep, 1.0F / kStep);
}

// Holds the Bullet world together with the objects in it. Bullet keeps raw pointers, so the
// vectors below own the shapes, bodies and joints, and the destructor detaches them from the world
// before they are freed.
class BulletLevel {
 public:
  BulletLevel() : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    // Clears Bullet's default flag for a contact breaking distance relative to shape size, leaving
    // the fixed one.
    dispatcher_.setDispatcherFlags(0);
    // Only active objects get their bounds refreshed in a step. That spares the sleeping statics,
    // and is why the moving triggers have to be kept awake.
    world_.setForceUpdateAllAabbs(false);
    world_.setGravity(btVector3(0, -9.81F, 0));
    for (const StaticBox& b : level_boxes()) {
      auto* shape = keep(std::make_unique<btBoxShape>(bt(b.size * 0.5F)));
      shape->setMargin(0.01F);
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(b.center)));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      world_.addCollisionObject(o.get(), kStatic, kDynamic | kTrigger | kPlayer);
      // Put to sleep after being added; adding has already computed the bounds, which never change
      // for a box that does not move.
      o->forceActivationState(ISLAND_SLEEPING);
      statics_.push_back(std::move(o));
    }
    const glm::vec3 carrier(0.0F, 0.0F, carrier_z(0));
    // The rider: its capsule's centre is its centre of mass.
    add_body(keep(std::make_unique<btCapsuleShape>(kRiderRadius, kRiderHeight - 2.0F * kRiderRadius)), kRiderMass,
             carrier + glm::vec3(0.0F, kRiderHeight * 0.5F, 0.0F), true);
    // Bone pivots and bodies by skeleton index. A bone looks up its parent here, so skeleton() has
    // to list parents before their children.
    std::vector<glm::vec3> origin;
    std::vector<btRigidBody*> bone_body;
    for (const BoneLayout& bone : skeleton()) {
      const glm::vec3 base = bone.parent < 0 ? carrier : origin[static_cast<std::size_t>(bone.parent)];
      const glm::vec3 at = base + bone.local;
      origin.push_back(at);
      btCollisionShape* shape = nullptr;
      switch (bone.shape) {
        case BoneShape::Box: {
          auto* box = keep(std::make_unique<btBoxShape>(bt(bone.size * 0.5F)));
          // At most a quarter of the shortest side, so a thin box is not swallowed by its margin:
          // a shortest side of 0.02 gives 0.005 instead of 0.01.
          box->setMargin(std::min(0.01F, 0.5F * std::min({bone.size.x, bone.size.y, bone.size.z}) * 0.5F));
          shape = box;
          break;
        }
        case BoneShape::Sphere:
          shape = keep(std::make_unique<btSphereShape>(bone.size.x));
          break;
        case BoneShape::Capsule:
          // Bullet wants the length between the cap centres, so both radii come off the full
          // height; a bone shorter than its two caps becomes a sphere.
          shape = keep(std::make_unique<btCapsuleShape>(bone.size.x, std::max(bone.size.y - 2.0F * bone.size.x, 0.0F)));
          break;
      }
      btRigidBody* body = add_body(shape, kBoneMass, at + bone.center, false);
      // Stored before the link test, so that indices still match the skeleton when a bone has no
      // joint.
      bone_body.push_back(body);
      // Also keeps a root's parent of -1 from being used as an index below; a linked bone must
      // have a parent.
      if (bone.link == BoneLink::None) {
        continue;
      }
      btRigidBody* parent = bone_body[static_cast<std::size_t>(bone.parent)];
      const glm::vec3 main = glm::normalize(bone.axis);
      // The cross product needs a direction not parallel to the main axis: a bone axis along X
      // takes Y as helper, others take X.
      const glm::vec3 helper = std::abs(main.x) < 0.9F ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
      const glm::vec3 second = glm::normalize(glm::cross(main, helper));
      const glm::vec3 third = glm::cross(main, second);
      btMatrix3x3 basis;
      if (bone.link == BoneLink::Cone) {
        // setValue takes rows, so the axes stand in columns. A cone joint twists about its X axis,
        // hence main comes first; a hinge turns about Z, hence main comes last. Both orders keep
        // the basis right-handed.
        basis.setValue(main.x, second.x, third.x, main.y, second.y, third.y, main.z, second.z, third.z);
      } else {
        basis.setValue(second.x, third.x, main.x, second.y, third.y, main.y, second.z, third.z, main.z);
      }
      const btTransform joint(basis, bt(at + bone.anchor));
      // The same world-space joint frame seen from both bodies; the frames coincide at the start,
      // so the joint begins at angle zero.
      const btTransform in_parent = parent->getWorldTransform().inverse() * joint;
      const btTransform in_own = body->getWorldTransform().inverse() * joint;
      if (bone.link == BoneLink::Cone) {
        auto c = std::make_unique<btConeTwistConstraint>(*parent, *body, in_parent, in_own);
        c->setLimit(glm::radians(45.0F), glm::radians(45.0F), glm::radians(20.0F));
        joints_.push_back(std::move(c));
      } else {
        auto c = std::make_unique<btHingeConstraint>(*parent, *body, in_parent, in_own);
        // The range is mirrored, so the ends are negated and swapped to keep low below high: 0 to
        // 90 degrees would become -90 to 0. Bullet treats low above high as no limit.
        c->setLimit(glm::radians(-kHingeMax), glm::radians(-kHingeMin));
        joints_.push_back(std::move(c));
      }
      // The flag turns off collision between the two linked bodies, which may overlap at the
      // joint.
      world_.addConstraint(joints_.back().get(), true);
    }
    btConvexHullShape* hull = keep(std::make_unique<btConvexHullShape>());
    for (const glm::vec3& p : skate_points()) {
      // False puts off the bounds update, which recalcLocalAabb then does once for all the points.
      hull->addPoint(bt(p), false);
    }
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    hull->setMargin(0.004F);
    for (const glm::vec3& offset : kSkateOffsets) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(hull);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(carrier + offset)));
      o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
      world_.addCollisionObject(o.get(), kTrigger, kAll);
      // Never sleeps, so its bounds follow the pose written in step().
      o->forceActivationState(DISABLE_DEACTIVATION);
      triggers_.push_back(std::move(o));
    }
    poses_.resize(bodies_.size());
    for (int i = 0; i < kWarmUpSteps; ++i) {
      step();
    }
  }

  // The vectors are destroyed before world_, whose own destructor still visits remaining objects,
  // so everything is taken out first. Joints go before the bodies they refer to.
  ~BulletLevel() {
    for (auto& j : joints_) {
      world_.removeConstraint(j.get());
    }
    for (auto& b : bodies_) {
      world_.removeRigidBody(b.get());
    }
    for (auto& o : statics_) {
      world_.removeCollisionObject(o.get());
    }
    for (auto& o : triggers_) {
      world_.removeCollisionObject(o.get());
    }
  }
  BulletLevel(const BulletLevel&) = delete;
  BulletLevel& operator=(const BulletLevel&) = delete;
  BulletLevel(BulletLevel&&) = delete;
  BulletLevel& operator=(BulletLevel&&) = delete;

  // Shifts the rider and bones by the carrier's move since the last step, places the skates,
  // simulates once and copies the poses out, so that reading results back is part of the measured
  // cost.
  void step() {
    ++step_;
    // The carrier's move drags the rider and its bones along and carries the skates.
    const float z = carrier_z(step_);
    const btVector3 delta(0, 0, z - z_);
    z_ = z;
    for (auto& b : bodies_) {
      btTransform t = b->getWorldTransform();
      t.setOrigin(t.getOrigin() + delta);
      b->setWorldTransform(t);
      b->setInterpolationWorldTransform(t);
      // Forced on every step, so the bodies never fall asleep and make later steps cheaper.
      b->activate(true);
    }
    for (std::size_t i = 0; i < triggers_.size(); ++i) {
      triggers_[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(kSkateOffsets[i].x, 0, z)));
    }
    // With zero substeps Bullet takes exactly one step of the given length and does not accumulate
    // time.
    world_.stepSimulation(kStep, 0, kStep);
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
      poses_[i] = bodies_[i]->getWorldTransform();
    }
    benchmark::DoNotOptimize(poses_.data());
  }

 private:
  // Takes ownership and hands back the typed pointer, which stays valid when the vector grows
  // because only the unique_ptr moves.
  template <class S>
  S* keep(std::unique_ptr<S> shape) {
    S* raw = shape.get();
    shapes_.push_back(std::move(shape));
    return raw;
  }

  // The mass must be above zero, or Bullet treats the body as static. There is no motion state, so
  // poses are written to and read from the body itself.
  btRigidBody* add_body(btCollisionShape* shape, float mass, const glm::vec3& at, bool rider) {
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setDamping(0.0F, damping_from_drag(0.05F));
    if (rider) {
      body->setAngularFactor(btVector3(0, 0, 0));
    }
    world_.addRigidBody(body.get(), kPlayer, kAll & ~kPlayer);
    btRigidBody* raw = body.get();
    bodies_.push_back(std::move(body));
    return raw;
  }

  // Declaration order matters: world_ is built from the four members before it and is destroyed
  // ahead of them.
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::vector<std::unique_ptr<btCollisionObject>> triggers_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btTypedConstraint>> joints_;
  std::vector<btTransform> poses_;
  int step_ = 0;
  // Starts where the constructor puts the bodies, so the first step's shift is the carrier's move
  // from step 0 to step 1.
  float z_ = carrier_z(0);
};

void BM_PhysicsStep(benchmark::State& state) {
  EngineLevel level;
  for (auto _ : state) {
    level.step();
  }
  state.counters["contacts"] = static_cast<double>(level.contacts());
}
// The fixed count makes both benchmarks measure steps 101 to 10100; a count chosen by running time
// would give them different stretches.
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredSteps);

void BM_BulletOnlyStep(benchmark::State& state) {
  BulletLevel level;
  for (auto _ : state) {
    level.step();
  }
}
BENCHMARK(BM_BulletOnlyStep)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredSteps);

}  // namespace
