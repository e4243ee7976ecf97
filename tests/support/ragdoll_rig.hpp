#pragma once
// The rider's 11-bone ragdoll, shared by the joint tests and the physics benchmark so both
// exercise the same skeleton: one table of bones and one builder that makes them engine objects.

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/cone_twist_joint.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace glide::platform::test {

/// The collider a bone carries.
enum class BoneShape { Box, Sphere, Capsule };
/// How a bone is joined to its parent bone.
enum class BoneLink { None, Cone, Hinge };

/// One bone of a standing rider, 1.9 m tall, hips at the parent's (0, 1, 0); no rotations anywhere.
struct BoneLayout {
  const char* name = "";
  int parent = -1;  ///< index in the table, -1 for the rig's root object
  glm::vec3 local{0.0F};
  BoneShape shape = BoneShape::Box;
  glm::vec3 size{0.0F};  ///< box size, or (radius, height, 0)
  glm::vec3 center{0.0F};
  BoneLink link = BoneLink::None;
  glm::vec3 anchor{0.0F};
  glm::vec3 axis{0.0F};
};

/// Limits of every hinge (elbows and knees), degrees.
constexpr float kBoneHingeMin = -5.0F;
/// Upper hinge limit, degrees.
constexpr float kBoneHingeMax = 130.0F;

/// The rider's bones, each after its parent.
inline const std::vector<BoneLayout>& skeleton() {
  using S = BoneShape;
  using L = BoneLink;
  static const std::vector<BoneLayout> kBones = {
      {"Hips", -1, {0, 1.0F, 0}, S::Box, {0.3F, 0.2F, 0.2F}, {}, L::None, {}, {}},
      {"Spine", 0, {0, 0.25F, 0}, S::Box, {0.3F, 0.3F, 0.2F}, {}, L::Cone, {0, -0.15F, 0}, {0, 1, 0}},
      {"Head", 1, {0, 0.3F, 0}, S::Sphere, {0.12F, 0, 0}, {0, 0.05F, 0}, L::Cone, {0, -0.08F, 0}, {0, 1, 0}},
      {"ArmL", 1, {-0.22F, 0.1F, 0}, S::Capsule, {0.05F, 0.3F, 0}, {0, -0.15F, 0}, L::Cone, {}, {0, -1, 0}},
      {"ForearmL", 3, {0, -0.3F, 0}, S::Capsule, {0.045F, 0.26F, 0}, {0, -0.13F, 0}, L::Hinge, {}, {1, 0, 0}},
      {"ArmR", 1, {0.22F, 0.1F, 0}, S::Capsule, {0.05F, 0.3F, 0}, {0, -0.15F, 0}, L::Cone, {}, {0, -1, 0}},
      {"ForearmR", 5, {0, -0.3F, 0}, S::Capsule, {0.045F, 0.26F, 0}, {0, -0.13F, 0}, L::Hinge, {}, {1, 0, 0}},
      {"ThighL", 0, {-0.1F, -0.1F, 0}, S::Capsule, {0.07F, 0.4F, 0}, {0, -0.2F, 0}, L::Cone, {}, {0, -1, 0}},
      {"ShinL", 7, {0, -0.4F, 0}, S::Capsule, {0.06F, 0.4F, 0}, {0, -0.2F, 0}, L::Hinge, {}, {1, 0, 0}},
      {"ThighR", 0, {0.1F, -0.1F, 0}, S::Capsule, {0.07F, 0.4F, 0}, {0, -0.2F, 0}, L::Cone, {}, {0, -1, 0}},
      {"ShinR", 9, {0, -0.4F, 0}, S::Capsule, {0.06F, 0.4F, 0}, {0, -0.2F, 0}, L::Hinge, {}, {1, 0, 0}},
  };
  return kBones;
}

/// What differs between the places that build the ragdoll.
struct RagdollOptions {
  float mass = 3.0F;           ///< of every bone
  bool kinematic = false;      ///< true: held as a rider's ragdoll is kept until released
  const char* name = nullptr;  ///< one name for every bone; nullptr gives each its own from the table
};

/// The built bones and their bodies, in table order.
struct Rig {
  std::vector<GameObject*> bones;
  std::vector<RigidBody*> bodies;
};

/// Builds the skeleton under `root` in `world`: per bone a body, its collider and its joint.
inline Rig build_ragdoll(World& world, GameObject& root, const RagdollOptions& options = {}) {
  Rig rig;
  for (const BoneLayout& layout : skeleton()) {
    GameObject* parent = layout.parent < 0 ? &root : rig.bones[static_cast<std::size_t>(layout.parent)];
    GameObject& bone = world.create_object(options.name != nullptr ? options.name : layout.name, parent);
    bone.transform().set_local_position(layout.local);
    auto& rb = bone.add_component<RigidBody>();
    rb.set_kinematic(options.kinematic);
    rb.mass = options.mass;
    switch (layout.shape) {
      case BoneShape::Box: {
        auto& b = bone.add_component<BoxCollider>();
        b.size = layout.size;
        b.center = layout.center;
        break;
      }
      case BoneShape::Sphere: {
        auto& s = bone.add_component<SphereCollider>();
        s.radius = layout.size.x;
        s.center = layout.center;
        break;
      }
      case BoneShape::Capsule: {
        auto& c = bone.add_component<CapsuleCollider>();
        c.radius = layout.size.x;
        c.height = layout.size.y;
        c.center = layout.center;
        break;
      }
    }
    RigidBody* parent_body = layout.parent < 0 ? nullptr : rig.bodies[static_cast<std::size_t>(layout.parent)];
    if (layout.link == BoneLink::Cone) {
      auto& j = bone.add_component<ConeTwistJoint>();
      j.connected_body = parent_body;
      j.anchor = layout.anchor;
      j.axis = layout.axis;
    } else if (layout.link == BoneLink::Hinge) {
      auto& j = bone.add_component<HingeJoint>();
      j.connected_body = parent_body;
      j.anchor = layout.anchor;
      j.axis = layout.axis;
      j.use_limits = true;
      j.min_angle = kBoneHingeMin;
      j.max_angle = kBoneHingeMax;
    }
    rig.bones.push_back(&bone);
    rig.bodies.push_back(&rb);
  }
  return rig;
}

}  // namespace glide::platform::test
