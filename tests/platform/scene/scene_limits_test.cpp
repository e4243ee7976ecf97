// What one scene load may cost, however its files are made: objects, nesting, prefab copies,
// prefab reads; and the references it makes into other files and components, checked before
// anything exists.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/anim/animation_library.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/world.hpp"
#include "platform/loop/engine.hpp"
#include "platform/scene/checked_scene.hpp"
#include "platform/scene/scene_expander.hpp"
#include "platform/scene/scene_loader.hpp"

namespace glide::platform {
namespace {

/// A component with a text field, to make prefabs heavy.
class Label final : public Component {
 public:
  // The text a scene gives as "type"; fan_out writes the same name when it adds a label.
  static constexpr const char* kTypeName = "TestLabel";
  static void describe(TypeBuilder<Label>& t) { t.field("text", &Label::text); }
  std::string text;
};

/// Scenes and prefabs served from memory, counting how often each prefab is read.
class SceneLimitsTest : public ::testing::Test {
 protected:
  // Runs before each test. The type registry is global and shared between tests, while the world,
  // loader, prefab map and read counts start fresh.
  void SetUp() override {
    register_platform_types();
    TypeRegistry::global().add<Label>();
    world.log().set_quiet(true);
    // Controllers are read from the real asset folder, unlike prefabs, because the reference test
    // needs the actual "rider" controller.
    AnimationLibrary::of(world).set_asset_root(GLIDE_SOURCE_DIR "/assets");
    loader.set_prefab_reader([this](const std::filesystem::path& file) -> Result<nlohmann::json> {
      const std::string name = file.stem().string();
      // Counted before the lookup, so a request for a prefab that does not exist counts as a read
      // too. The key is the file name without folder or extension:
      // "assets-in-memory/prefabs/d3.json" becomes "d3".
      ++reads[name];
      auto it = prefabs.find(name);
      if (it == prefabs.end()) {
        return Error{file.string(), "", "", "cannot be read"};
      }
      return it->second;
    });
  }

  /// The file the world reads a controller asset of this name from.
  std::string controller_file(const char* name) { return AnimationLibrary::of(world).file_of(name).string(); }

  // No such file is opened; the path is the name that error messages begin with.
  Result<void> load(const nlohmann::json& scene) { return loader.load_document(world, scene, "scenes/07-limits.json"); }

  /// `levels` prefabs, each holding `fan` instances of the next one.
  void fan_out(int levels, int fan, const std::string& label = "") {
    for (int level = 0; level < levels; ++level) {
      nlohmann::json p = {{"name", "P" + std::to_string(level)}, {"children", nlohmann::json::array()}};
      if (!label.empty()) {
        p["components"] = nlohmann::json::array({{{"type", "TestLabel"}, {"text", label}}});
      }
      // The level test does not change inside the loop: it keeps the last prefab childless, which
      // ends the chain. With fan_out(4, 5), p0 to p2 each hold five instances and p3 holds none.
      for (int i = 0; level + 1 < levels && i < fan; ++i) {
        p["children"].push_back({{"prefab", "p" + std::to_string(level + 1)}, {"name", "C" + std::to_string(i)}});
      }
      prefabs["p" + std::to_string(level)] = p;
    }
  }

  World world;
  SceneLoader loader{"assets-in-memory"};
  std::map<std::string, nlohmann::json> prefabs;
  std::map<std::string, int> reads;
};

TEST_F(SceneLimitsTest, APrefabFanOutIsRefusedAtTheObjectCapAndEachFileIsReadOnce) {
  fan_out(8, 8);  // eight files, each with eight instances of the next: over two million objects
  auto err = load({{"objects", {{{"prefab", "p0"}, {"name", "Root"}}}}});
  ASSERT_FALSE(err.ok());
  EXPECT_NE(err.error().line().find("the scene makes more than 100000 objects"), std::string::npos)
      << err.error().line();
  // The refusal comes while prefabs are being expanded, so this shows that a prefab's contents are
  // kept after the first read and reused for its other instances.
  for (const auto& [name, count] : reads) {
    EXPECT_EQ(count, 1) << name << " is read once, not once per instance";
  }
  EXPECT_TRUE(world.objects().empty());
}

TEST_F(SceneLimitsTest, APrefabFanOutUnderTheCapLoadsWithEachFileReadOnceForCheckAndLoad) {
  fan_out(4, 5);  // 1 + 5 + 25 + 125 objects
  const nlohmann::json scene = {{"objects", {{{"prefab", "p0"}, {"name", "Root"}}}}};
  // Checking yields a CheckedScene that create() builds from. The read counts below cover both
  // steps, so a second read during creation would show up as 2.
  Result<CheckedScene> checked = loader.check_scene(scene, "scenes/07-limits.json", &world);
  ASSERT_TRUE(checked.ok()) << checked.error().line();
  auto err = loader.create(world, checked.value());
  ASSERT_TRUE(err.ok()) << err.error().line();
  EXPECT_EQ(world.objects().size(), 156U);
  EXPECT_EQ(reads.size(), 4U);
  for (const auto& [name, count] : reads) {
    EXPECT_EQ(count, 1) << name;
  }
}

TEST_F(SceneLimitsTest, HeavyPrefabsCopiedManyTimesAreRefusedBeforeMemoryRunsOut) {
  // The instances are 1 + 8 + 64 + 512 = 585, far below the object cap, so it is the 64 MB limit
  // on copied data that has to stop this load.
  fan_out(4, 8, std::string(1 << 20, 'x'));  // 585 instances of a 1 MB label
  auto err = load({{"objects", {{{"prefab", "p0"}, {"name", "Root"}}}}});
  ASSERT_FALSE(err.ok());
  EXPECT_NE(err.error().line().find("field 'prefab': the scene's prefab instances copy more than 64 MB of prefab data"),
            std::string::npos)
      << err.error().line();
}

TEST_F(SceneLimitsTest, ObjectsNestedPastTheLimitThroughPrefabsAreRefused) {
  // Each prefab nests 20 objects deep (well inside one file's limit); four of them are 80 deep.
  for (int level = 0; level < 4; ++level) {
    nlohmann::json leaf = {{"name", "L"}};
    if (level + 1 < 4) {
      leaf = {{"prefab", "d" + std::to_string(level + 1)}, {"name", "Next"}};
    }
    // Nineteen parents are wrapped around the leaf, which gives 20 levels. The leaf of d0 to d2 is
    // an instance of the next prefab, so the nesting continues across files.
    nlohmann::json obj = leaf;
    for (int i = 0; i < 19; ++i) {
      obj = {{"name", "N" + std::to_string(i)}, {"children", nlohmann::json::array({obj})}};
    }
    prefabs["d" + std::to_string(level)] = obj;
  }
  auto err = load({{"objects", {{{"prefab", "d0"}}}}});
  ASSERT_FALSE(err.ok());
  EXPECT_NE(err.error().line().find("objects nest deeper than 64 levels"), std::string::npos) << err.error().line();
  // The first three prefabs reach at most 3 * 20 = 60 levels, so the 64 limit is passed inside d3,
  // and the error names that prefab file instead of the scene.
  EXPECT_EQ(err.error().file, "assets-in-memory/prefabs/d3.json") << "the file where the limit is passed";
}

TEST_F(SceneLimitsTest, ReferencesToOtherFilesAndComponentsAreCheckedBeforeAnythingExists) {
  struct Case {
    const char* name;
    nlohmann::json scene;
    std::string want;
  };
  // Each scene is well formed by itself; the fault appears when a reference is followed to a
  // controller file, to another object's components or to the known meshes. The second text stops
  // at "layer '" because what follows depends on the contents of the rider controller.
  const Case cases[] = {
      {"missing controller",
       {{"objects", {{{"name", "Rider"}, {"components", {{{"type", "Animator"}, {"controller", "no_such_rig"}}}}}}}},
       "scenes/07-limits.json: object 'Rider', field 'Animator.controller': " + controller_file("no_such_rig") +
           ": cannot be read"},
      {"controller whose bones the object lacks",
       {{"objects",
         {{{"name", "Rider"},
           {"components", {{{"type", "Animator"}, {"controller", "rider"}}}},
           {"children", {{{"name", "Hips"}}}}}}}},
       "scenes/07-limits.json: object 'Rider', field 'Animator.controller': " + controller_file("rider") + ": layer '"},
      {"path follower on an object without a path",
       {{"objects",
         {{{"name", "Track"}},
          {{"name", "Carrier"}, {"components", {{{"type", "PathFollower"}, {"path", "Track"}}}}}}}},
       "scenes/07-limits.json: object 'Carrier', field 'PathFollower.path': object 'Track' has no component 'Path'"},
      {"unknown mesh",
       {{"objects", {{{"name", "Box"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", "teapot"}}}}}}}},
       "scenes/07-limits.json: object 'Box', field 'MeshRenderer.mesh': unknown mesh 'teapot'"},
  };
  for (const Case& c : cases) {
    // The world is passed along because the expected controller paths come from its animation
    // library, whose asset root was set in SetUp.
    auto err = loader.check_document(c.scene, "scenes/07-limits.json", &world);
    ASSERT_FALSE(err.ok()) << c.name;
    // rfind with position 0 can match just at the start, so this asks whether the message begins
    // with the expected text.
    EXPECT_EQ(err.error().line().rfind(c.want, 0), 0U) << c.name << ": " << err.error().line();
    EXPECT_EQ(err.error().line().find('\n'), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace glide::platform
