/*
 * Loads small scene files from a temporary folder and checks the objects that result, or the
 * one-line error when a file is bad. The fixture writes the prefabs, and load_text writes a scene
 * and runs a new loader over it into the shared world. A test component with one field of each
 * kind shows how values, references and event bindings arrive. The last test goes through
 * SceneManager, where a requested scene is loaded in a later step and a failed one must leave the
 * current scene standing.
 */
#include "platform/scene/scene_loader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/world.hpp"
#include "platform/loop/engine.hpp"
#include "platform/scene/scene_manager.hpp"

namespace glide::platform {
namespace {

// Gives the loader a number, whole number, text, vector, object reference, component reference,
// reference list and event list to fill. The counters show whether awake() and the bound method
// ran.
class Target final : public Component {
 public:
  static constexpr const char* kTypeName = "TestTarget";
  static void describe(TypeBuilder<Target>& t) {
    // The limits become part of the error text: a speed of 1e39 is refused with "expected a number
    // from -100 to 100". Changing a range here means changing the messages expected below.
    t.field("speed", &Target::speed, {-100, 100});
    t.field("count", &Target::count, {0, 1000});
    t.field("label", &Target::label);
    t.field("offset", &Target::offset, {-10, 10});
    t.field("other", &Target::other);
    // The scene gives an object's name here as well, but the handle is to that object's
    // TestTarget, so naming an object without one is an error.
    t.field("peer", &Target::peer);
    t.field("list", &Target::list);
    t.field("clicked", &Target::clicked);
    // Makes "hit" available as an operation that a scene's event binding can name; an unregistered
    // name such as "jump" is refused.
    t.method("hit", &Target::hit);
  }
  void awake() override { ++awakened; }
  void hit() { ++hits; }

  float speed = 5.0F;
  int count = 0;
  std::string label;
  glm::vec3 offset{0.0F};
  Handle<GameObject> other;
  Handle<Target> peer;
  std::vector<Handle<GameObject>> list;
  EventList clicked;
  int hits = 0;
  // Shared by all instances, so it still counts after the objects are gone. SetUp has to set it
  // back to 0 because it outlives each test.
  static inline int awakened = 0;
};

class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_platform_types();  // the settings blocks
    TypeRegistry::global().add<Target>();
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests within one process reuse the name, which works because TearDown removes the folder.
    root = std::filesystem::temp_directory_path() / ("glide_scene_test_" + std::to_string(::getpid()));
    // Needed before write(), since an ofstream does not create missing folders.
    std::filesystem::create_directories(root / "prefabs");
    std::filesystem::create_directories(root / "scenes");
    // The speed of 1 on Top is the value that an instance without overrides has to keep.
    write("prefabs/pad.json", R"({"name": "Pad", "tag": "SPEED", "children": [
        {"name": "Top", "components": [{"type": "TestTarget", "speed": 1}]}]})");
    // Correct JSON syntax, but 1e999 does not fit a double, so reading this prefab fails. It is
    // here for the case that expects the error to name the scene and object using it.
    write("prefabs/huge.json", R"({"name": "Huge", "position": [0, 0, 1e999]})");
    world.log().set_quiet(true);
    Target::awakened = 0;
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // loader can read the whole text straight afterwards.
  void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

  Result<void> load_text(const std::string& text) {
    // Each call overwrites the same file, which is why the expected messages name 05-test.json.
    write("scenes/05-test.json", text);
    SceneLoader loader(root);
    return loader.load(world, root / "scenes/05-test.json");
  }

  std::filesystem::path root;
  World world;
};

TEST_F(SceneLoaderTest, BuildsObjectsFieldsReferencesAndBindings) {
  // A refers to B, which comes later in the file, and also to itself, so references can be settled
  // just when all the objects are known.
  auto err = load_text(R"({"objects": [
    {"name": "A", "tag": "BASE", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "TestTarget", "speed": 2.5, "count": 3, "label": "hi", "offset": [1, 0, 0],
                     "other": "B", "peer": "B", "list": ["B", "A"],
                     "clicked": [{"target": "B", "component": "TestTarget", "operation": "hit"}]}],
     "children": [{"name": "Child", "active": false}]},
    {"name": "B", "components": [{"type": "TestTarget"}]}]})");
  ASSERT_TRUE(err.ok()) << err.error().line();
  GameObject* a = world.find("A");
  GameObject* b = world.find("B");
  ASSERT_TRUE(a && b);
  auto* t = a->get_component<Target>();
  EXPECT_EQ(a->tag(), "BASE");
  EXPECT_FLOAT_EQ(t->speed, 2.5F);
  EXPECT_EQ(t->count, 3);
  EXPECT_EQ(t->label, "hi");
  EXPECT_EQ(t->other.get(), b);
  EXPECT_EQ(t->peer.get(), b->get_component<Target>());
  ASSERT_EQ(t->list.size(), 2U);
  EXPECT_EQ(t->list[1].get(), a);
  EXPECT_NEAR(a->transform().world_euler().y, 90.0F, 1e-3F);
  // An inactive child is still found by its path.
  EXPECT_FALSE(world.find("A/Child")->active_self());
  // Follows the binding from the file: firing A's event calls hit() on B's component, not on A's.
  t->clicked.fire();
  EXPECT_EQ(b->get_component<Target>()->hits, 1);
  // One TestTarget on A and one on B; Child has no component.
  EXPECT_EQ(Target::awakened, 2);
}

TEST_F(SceneLoaderTest, PrefabsExpandWithOverrides) {
  // An override is addressed by the object's path inside the prefab, then the component type, then
  // the field. Pad 2 uses the same prefab without overrides, which shows that the change to Pad 1
  // stays out of the shared prefab data.
  auto err = load_text(R"({"objects": [
    {"prefab": "pad", "name": "Pad 1", "position": [0, 0, 10],
     "overrides": {"Top": {"components": {"TestTarget": {"speed": 9}}}}},
    {"prefab": "pad", "name": "Pad 2"}]})");
  ASSERT_TRUE(err.ok()) << err.error().line();
  // The tag comes from the prefab's root, while the name given by the scene replaces the prefab's
  // own "Pad".
  EXPECT_EQ(world.find("Pad 1")->tag(), "SPEED");
  EXPECT_FLOAT_EQ(world.find("Pad 1/Top")->get_component<Target>()->speed, 9.0F);
  EXPECT_FLOAT_EQ(world.find("Pad 2/Top")->get_component<Target>()->speed, 1.0F);
}

struct BadCase {
  const char* name;
  std::string text;
  std::string want;  // a piece of the one-line message
};

TEST_F(SceneLoaderTest, BadFilesStopTheLoadWithOneLineAndCreateNothing) {
  // Positions in the messages count from 1. In the nesting case the outer brace is level 1 and
  // takes columns 1 to 12 with its key, so the 64th bracket stands at column 76 and opens level
  // 65, one past the limit. In the 1e400 case column 75 is where the number begins.
  const BadCase cases[] = {
      {"syntax", "{\"objects\": [\n {\"name\": \"A\",, }]}", "syntax error at line 2"},
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "object 'A', field 'type': unknown component type 'Nope'"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "TestTarget", "sped": 1}]}]})",
       "object 'A', field 'TestTarget.sped': unknown field"},
      {"wrong kind", R"({"objects": [{"name": "A", "components": [{"type": "TestTarget", "speed": "fast"}]}]})",
       "field 'TestTarget.speed': expected a number"},
      {"int from float", R"({"objects": [{"name": "A", "components": [{"type": "TestTarget", "count": 1.5}]}]})",
       "field 'TestTarget.count': expected a whole number"},
      {"dangling reference",
       R"({"objects": [{"name": "A", "components": [{"type": "TestTarget", "other": "Ghost"}]}]})",
       "field 'TestTarget.other': no object named 'Ghost'"},
      {"ambiguous reference",
       R"({"objects": [{"name": "X"}, {"name": "X"}, {"name": "A", "components": [{"type": "TestTarget", "other": "X"}]}]})",
       "'X' names 2 objects"},
      {"reference without its component",
       R"({"objects": [{"name": "B"}, {"name": "A", "components": [{"type": "TestTarget", "peer": "B"}]}]})",
       "field 'TestTarget.peer': object 'B' has no component"},
      {"missing operation",
       R"({"objects": [{"name": "A", "components": [{"type": "TestTarget", "clicked": [{"target": "A", "component": "TestTarget", "operation": "jump"}]}]}]})",
       "has no operation 'jump'"},
      {"unknown prefab", R"({"objects": [{"prefab": "nothing"}]})", "nothing.json: cannot be read"},
      {"prefab outside its folder", R"({"objects": [{"prefab": "../scenes/05-test"}]})", "is not a prefab name"},
      {"unknown settings", R"({"settings": {"weather": {}}, "objects": []})", "field 'settings.weather'"},
      {"no name", R"({"objects": [{"tag": "BASE"}]})", "field 'name'"},
      // Numbers the parser cannot hold are a line with their place, not an abort.
      {"number past a double",
       R"({"objects": [{"name": "A", "components": [{"type": "TestTarget", "speed": 1e400}]}]})",
       "05-test.json: bad value at line 1, column 75: number overflow parsing '1e400'"},
      {"400-digit integer", R"({"objects": [{"name": "A", "position": [0, 0, )" + std::string(400, '9') + "]}]}",
       "05-test.json: bad value at line 1, column 47: number overflow parsing '999"},
      {"nesting past the limit", std::string(R"({"objects": )") + std::string(70, '[') + std::string(70, ']') + "}",
       "05-test.json: line 1, column 76: lists and objects nest deeper than 64 levels"},
      // Keys and names from the file cannot break the report into lines.
      {"newline in a key", R"({"objects": [{"name": "A", "two\nlines": 1}]})",
       "object 'A', field 'two?lines': unknown key"},
      {"newline in a name", R"({"objects": [{"name": "A\nB", "components": [{"type": "TestTarget", "sped": 1}]}]})",
       "object 'A?B', field 'TestTarget.sped': unknown field"},
      // Entries that are not objects say where they stand.
      {"entry not an object", R"({"objects": [{"name": "A"}, 5]})",
       "05-test.json: object 'objects[1]': expected an object, not a number"},
      {"child not an object", R"({"objects": [{"name": "A", "children": [{"name": "B"}, "C"]}]})",
       "05-test.json: object 'A/children[1]': expected an object, not a text"},
      {"component not an object", R"({"objects": [{"name": "A", "components": [{"type": "TestTarget"}, 3]}]})",
       "05-test.json: object 'A', field 'components[1]': a component needs a text \"type\""},
      // A missing or broken prefab is named with the scene, the object and the field that use it.
      {"missing prefab", R"({"objects": [{"name": "Root", "children": [{"prefab": "nothing", "name": "Pad 7"}]}]})",
       "05-test.json: object 'Root/Pad 7', field 'prefab': prefab 'nothing': "},
      {"missing prefab without a name", R"({"objects": [{"name": "A"}, {"prefab": "nothing"}]})",
       "05-test.json: object 'objects[1]', field 'prefab': prefab 'nothing': "},
      {"prefab with a number past a double", R"({"objects": [{"prefab": "huge", "name": "H"}]})",
       "05-test.json: object 'H', field 'prefab': prefab 'huge': "},
      // Every number is kept inside its field's range: nothing wraps, nothing becomes infinite.
      {"int past 32 bits",
       R"({"objects": [{"name": "A", "components": [{"type": "TestTarget", "count": 2147483648}]}]})",
       "object 'A', field 'TestTarget.count': expected a whole number from 0 to 1000"},
      {"int past 64 bits",
       R"({"objects": [{"name": "A", "components": [{"type": "TestTarget", "count": 18446744073709551615}]}]})",
       "object 'A', field 'TestTarget.count': expected a whole number from 0 to 1000"},
      {"negative int", R"({"objects": [{"name": "A", "components": [{"type": "TestTarget", "count": -1}]}]})",
       "field 'TestTarget.count': expected a whole number from 0 to 1000"},
      {"float past a float", R"({"objects": [{"name": "A", "components": [{"type": "TestTarget", "speed": 1e39}]}]})",
       "object 'A', field 'TestTarget.speed': expected a number from -100 to 100"},
      {"vector out of range",
       R"({"objects": [{"name": "A", "components": [{"type": "TestTarget", "offset": [0, 11, 0]}]}]})",
       "field 'TestTarget.offset': expected a list of 3 numbers from -10 to 10"},
      {"position out of range", R"({"objects": [{"name": "A", "position": [0, 0, 1e6]}]})",
       "object 'A', field 'position': expected a list of 3 numbers from -100000 to 100000"},
      {"rotation out of range", R"({"objects": [{"name": "A", "rotation": [0, 1e30, 0]}]})",
       "field 'rotation': expected a list of 3 numbers from -3600 to 3600"},
      {"scale out of range", R"({"objects": [{"name": "A", "scale": [1, 1, 1e20]}]})",
       "field 'scale': expected a list of 3 numbers from -10000 to 10000"},
      {"fog distance out of range", R"({"settings": {"render": {"fog": {"start": 1e39}}}, "objects": [{"name": "A"}]})",
       "field 'settings.render': fog.start: expected a number from 0 to 1000000"},
      {"clear colour out of range", R"({"settings": {"render": {"clear_color": [0, 0, 2, 1]}}, "objects": []})",
       "field 'settings.render': clear_color: expected a list of 4 numbers from 0 to 1"},
      {"gravity out of range", R"({"settings": {"physics": {"gravity": [0, -1e9, 0]}}, "objects": [{"name": "A"}]})",
       "field 'settings.physics': gravity: expected a list of 3 numbers from -1000 to 1000"},
      // References into components are checked against the objects to be made.
      {"binding to an object without the component",
       R"({"objects": [{"name": "B"}, {"name": "A", "components": [{"type": "TestTarget", "clicked": [{"target": "B", "component": "TestTarget", "operation": "hit"}]}]}]})",
       "field 'TestTarget.clicked': object 'B' has no component 'TestTarget'"},
  };
  // All cases run in the same world, one after the other, so an object left behind by one would
  // make the checks for it fail.
  for (const BadCase& c : cases) {
    auto err = load_text(c.text);
    ASSERT_FALSE(err.ok()) << c.name;
    const std::string line = err.error().line();
    // A piece is enough because the full line also holds the temporary folder's path, which
    // differs from run to run.
    EXPECT_NE(line.find(c.want), std::string::npos) << c.name << ": " << line;
    // Names and keys taken from the file may contain line breaks; the report shows each as '?', as
    // in 'A?B', so the message stays on one line.
    EXPECT_EQ(line.find('\n'), std::string::npos) << c.name;
    EXPECT_NE(line.find(".json"), std::string::npos) << c.name << " names the file";
    // Clears objects already marked as destroyed, so the list checked next holds none that are
    // merely waiting for removal.
    world.flush_destroyed();
    EXPECT_TRUE(world.objects().empty()) << c.name;
    // An empty world alone would not tell whether a component was made, woken and then removed
    // again; the counter would.
    EXPECT_EQ(Target::awakened, 0) << c.name;
  }
}

TEST_F(SceneLoaderTest, SceneManagerLoadsByIndexAndKeepsSurvivors) {
  // The build indexes used below agree with the two-digit numbers at the start of these file
  // names.
  write("scenes/00-start.json", R"({"objects": [{"name": "Start"}]})");
  write("scenes/01-one.json", R"({"objects": [{"name": "One"}]})");
  write("scenes/02-bad.json", R"({"objects": [{"name": "Two", "components": [{"type": "Nope"}]}]})");
  // std::filesystem::remove returns false and does not throw when the file is absent, so this
  // holds whether or not a scene of that name was written.
  std::filesystem::remove(root / "scenes/05-test.json");
  SceneManager scenes(world, root);
  // load_now finishes the load within the call, so Start can be looked up on the next line.
  ASSERT_TRUE(scenes.load_now(0).ok());
  // Marks Start to be carried over; without it the switch to scene 1 would take Start away with
  // the rest of scene 0.
  world.find("Start")->mark_survive_scene_load();
  // Only files the request; the load itself, and any error from it, comes from process_pending.
  scenes.load_scene(1);
  EXPECT_TRUE(world.find("Start"));
  ASSERT_TRUE(scenes.process_pending().ok());
  EXPECT_TRUE(world.find("Start"));
  EXPECT_TRUE(world.find("One"));
  EXPECT_EQ(scenes.active_build_index(), 1);

  scenes.load_scene(9);  // names no scene: a warning and nothing changes
  EXPECT_FALSE(scenes.load_pending());
  // The log was set quiet in SetUp, yet its lines are still recorded and can be read here.
  EXPECT_EQ(world.log().lines().back().level, LogLevel::Warning);

  scenes.load_scene(2);
  // Scene 2 names an unknown component type. The check comes before the current scene is taken
  // down, so One stays and the active index remains 1.
  auto err = scenes.process_pending();
  ASSERT_FALSE(err.ok());
  EXPECT_TRUE(world.find("One")) << "a scene that fails its check leaves the current one";
  EXPECT_EQ(scenes.active_build_index(), 1);
  EXPECT_EQ(scenes.last_build_index(), 2);
}

}  // namespace
}  // namespace glide::platform
