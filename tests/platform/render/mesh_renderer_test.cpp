/*
 * Checks what a MeshRenderer offers to scene data and to drawing: its field names and kinds in the
 * registry, the fallback for an unknown mesh name, the matrix that places the mesh, and when it
 * counts as visible. The shape is chosen through the mesh field, which is read when the component
 * awakes, while set_shape changes both the shape and that name.
 */
#include "platform/render/mesh_renderer.hpp"

#include <gtest/gtest.h>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/render_types.hpp"

namespace glide::platform {
namespace {

TEST(MeshRenderer, SceneFieldsHaveTheNamesPrefabsUse) {
  register_render_types();
  const TypeInfo* type = TypeRegistry::global().find("MeshRenderer");
  // Stops here if the type is missing, because type is dereferenced in the loop.
  ASSERT_NE(type, nullptr);
  struct Case {
    const char* name;
    FieldKind kind;
  };
  const Case cases[] = {{"mesh", FieldKind::String},
                        {"color", FieldKind::Vec4},
                        {"mesh_scale", FieldKind::Vec3},
                        {"mesh_offset", FieldKind::Vec3}};
  for (const Case& c : cases) {
    const FieldInfo* f = type->field(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->kind, c.kind) << c.name;
  }
  for (const char* name : {"Camera", "Light", "ParticleEffect"}) {
    EXPECT_NE(TypeRegistry::global().find(name), nullptr) << name;
  }
}

TEST(MeshRenderer, AnUnknownMeshIsReportedWithItsObjectAndDrawsABox) {
  World world;
  world.log().set_quiet(true);
  GameObject& o = world.create_object("Ramp 3");
  // Inactive while the component is added, so awake waits instead of running with the default mesh
  // name.
  o.set_active(false);
  MeshRenderer& r = o.add_component<MeshRenderer>();
  r.mesh = "ramp";
  o.set_active(true);  // awake runs now, with the field set
  // Exactly one message, which also makes index 0 below valid.
  ASSERT_EQ(world.log().lines().size(), 1U);
  const std::string& line = world.log().lines()[0].text;
  EXPECT_NE(line.find("Ramp 3"), std::string::npos) << line;
  EXPECT_NE(line.find("MeshRenderer.mesh"), std::string::npos) << line;
  // Lower case, so the object's name "Ramp 3" cannot satisfy it; the bad mesh name itself has to
  // be in the message.
  EXPECT_NE(line.find("ramp"), std::string::npos) << line;
  EXPECT_EQ(r.shape(), MeshShape::Box);
  r.set_shape(MeshShape::Wedge);
  EXPECT_EQ(r.mesh, "wedge");
  EXPECT_EQ(r.shape(), MeshShape::Wedge);
}

TEST(MeshRenderer, MeshMatrixAppliesThePoseThenTheOffsetThenTheScale) {
  World world;
  GameObject& o = world.create_object("Rider");
  o.transform().set_local_position({10, 0, 0});
  o.transform().set_local_euler({0, 90, 0});  // local +Z now points along world +X
  o.transform().set_local_scale({2, 2, 2});
  MeshRenderer& r = o.add_component<MeshRenderer>();
  r.mesh_offset = {0, 0.5F, 1};
  r.mesh_scale = {1, 3, 1};
  // For the point below: scale gives (0, 1.5, 0), offset (0, 2, 1), object scale (0, 4, 2), yaw
  // (2, 4, 0) and position (12, 4, 0). Adding the offset before mesh_scale would give y = 6.
  const glm::mat4 m = r.mesh_matrix();
  // The mesh's top (0, 0.5, 0) goes up by 1.5 (scale 3), offset by 0.5, then doubled by the object.
  const glm::vec3 top = glm::vec3(m * glm::vec4(0, 0.5F, 0, 1));
  EXPECT_NEAR(top.x, 10 + 2, 1e-4F);  // offset z 1, turned onto +X, doubled
  EXPECT_NEAR(top.y, (0.5F + 1.5F) * 2, 1e-4F);
  EXPECT_NEAR(top.z, 0, 1e-4F);
}

TEST(MeshRenderer, TheEnabledSwitchAndTheObjectShowAndHideIt) {
  World world;
  GameObject& parent = world.create_object("Pads");
  GameObject& o = world.create_object("Obstacle", &parent);
  MeshRenderer& r = o.add_component<MeshRenderer>();
  EXPECT_TRUE(r.visible());
  r.set_enabled(false);
  EXPECT_FALSE(r.visible());
  r.set_enabled(true);
  // The renderer and its own object stay switched on; the inactive parent alone hides it.
  parent.set_active(false);
  EXPECT_FALSE(r.visible());
  parent.set_active(true);
  EXPECT_TRUE(r.visible());
}

}  // namespace
}  // namespace glide::platform
