/*
 * Connects physics to scene loading: it registers the component types with the global registry and
 * gives it two callbacks for the "physics" settings block. One callback validates a block and
 * applies its gravity, the other puts the default gravity back. Both look up the PhysicsSystem in
 * the world they are handed, so no state is kept here.
 */
#include "platform/physics/physics_types.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/cone_twist_joint.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace glide::platform {

namespace {

/// `{"gravity": [x, y, z]}`.
Result<void> apply_physics_settings(World& world, const nlohmann::json& block) {
  if (!block.is_object()) {
    return fail("expected an object");
  }
  // All keys are checked before anything is applied, so a block with a misspelt key fails and
  // leaves gravity untouched.
  for (const auto& [key, value] : block.items()) {
    if (key != "gravity") {
      return fail("unknown key '" + key + "'");
    }
  }
  // An empty block is valid and changes nothing.
  if (!block.contains("gravity")) {
    return {};
  }
  const nlohmann::json& g = block["gravity"];
  // Metres per second squared along each axis: a hundred times the earth's is still a game.
  if (Result<void> checked = detail::check_number(FieldKind::Vec3, g, {-1000, 1000}); !checked.ok()) {
    return fail("gravity: " + checked.error().message);
  }
  // Indexes three elements without testing, so this must stay behind the check above.
  const glm::vec3 gravity(g[0].get<float>(), g[1].get<float>(), g[2].get<float>());
  if (auto* physics = world.system<PhysicsSystem>(); physics != nullptr) {
    physics->set_gravity(gravity);
  } else {
    // Only a warning: the block still counts as applied.
    world.log().warning("the scene sets gravity but its world has no physics system");
  }
  return {};
}

}  // namespace

void register_physics_types() {
  TypeRegistry& registry = TypeRegistry::global();
  registry.add<RigidBody>();
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<MeshCollider>();
  registry.add<HingeJoint>();
  registry.add<ConeTwistJoint>();
  registry.add_settings("physics", apply_physics_settings, [](World& world) {
    if (auto* physics = world.system<PhysicsSystem>(); physics != nullptr) {
      physics->set_gravity(PhysicsSystem::kDefaultGravity);
    }
  });
}

}  // namespace glide::platform
