#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_types.hpp"

namespace glide::platform {
namespace {

// Colour fields hold no references, so nothing is ever resolved.
class NoRefs final : public RefResolver {
 public:
  [[nodiscard]] GameObject* resolve(std::string_view /*ref*/) const override { return nullptr; }
  [[nodiscard]] Result<void> exists(std::string_view /*ref*/) const override { return fail("no references here"); }
  [[nodiscard]] const TypeInfo* type(std::string_view name) const override { return TypeRegistry::global().find(name); }
};

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};
const glm::vec4 kGreen{0, 1, 0, 1};

// Three pads as a scene would make them: two authored red, one green, colours set through the
// field table like a scene file does.
class MaterialTest : public ::testing::Test {
 protected:
  MaterialTest() {
    register_render_types();
    a = &make("A", {1, 0, 0, 1});
    b = &make("B", {1, 0, 0, 1});
    c = &make("C", {0, 1, 0, 1});
  }

  MeshRenderer& make(const char* name, const nlohmann::json& color) {
    GameObject& o = world.create_object(name);
    const TypeInfo* type = TypeRegistry::global().find("MeshRenderer");
    Component& comp = type->add(o);
    const FieldInfo* field = type->field("color");
    EXPECT_TRUE(field->check(color, refs).ok());
    EXPECT_TRUE(field->assign(comp, color, refs).ok());
    o.run_creation_hooks();
    return static_cast<MeshRenderer&>(comp);
  }

  NoRefs refs;
  World world;
  MeshRenderer* a = nullptr;
  MeshRenderer* b = nullptr;
  MeshRenderer* c = nullptr;
};

TEST_F(MaterialTest, RenderersOfOneColourShareAMaterial) {
  EXPECT_EQ(&a->shared_material(), &b->shared_material());
  EXPECT_NE(&a->shared_material(), &c->shared_material());
  EXPECT_EQ(a->color(), kRed);
  EXPECT_EQ(c->color(), kGreen);
  EXPECT_FALSE(a->has_own_material());
}

TEST_F(MaterialTest, WritingTheOwnMaterialLeavesTheOthersAlone) {
  a->material().set_color(kBlue);
  EXPECT_EQ(a->color(), kBlue);
  EXPECT_EQ(b->color(), kRed) << "a renderer that shared the material keeps its colour";
  EXPECT_EQ(c->color(), kGreen);
  EXPECT_TRUE(a->has_own_material());
  EXPECT_FALSE(b->has_own_material());
  // The instance is made once: later calls return the same one.
  EXPECT_EQ(&a->material(), &a->material());
  // A renderer made later with the same authored colour still gets the shared red.
  MeshRenderer& d = make("D", {1, 0, 0, 1});
  EXPECT_EQ(d.color(), kRed);
  EXPECT_EQ(&d.shared_material(), &b->shared_material());
}

TEST_F(MaterialTest, SetColorWritesTheOwnInstance) {
  b->set_color(kBlue);
  EXPECT_EQ(b->color(), kBlue);
  EXPECT_EQ(a->color(), kRed);
  // Each renderer that asks gets its own instance.
  a->set_color(kGreen);
  EXPECT_EQ(a->color(), kGreen);
  EXPECT_EQ(b->color(), kBlue);
  EXPECT_NE(&a->material(), &b->material());
}

TEST_F(MaterialTest, WritingTheSharedMaterialShowsOnEverySharer) {
  a->shared_material().set_color(kBlue);
  EXPECT_EQ(a->color(), kBlue);
  EXPECT_EQ(b->color(), kBlue);
  EXPECT_EQ(c->color(), kGreen);
}

TEST_F(MaterialTest, TheBaseTypeFindsTheMeshRenderer) {
  GameObject* o = world.find("A");
  ASSERT_NE(o, nullptr);
  Renderer* r = o->get_component<Renderer>();
  ASSERT_NE(r, nullptr);
  r->material().set_color(kBlue);
  EXPECT_EQ(a->color(), kBlue);
  EXPECT_EQ(b->color(), kRed);
}

}  // namespace
}  // namespace glide::platform
