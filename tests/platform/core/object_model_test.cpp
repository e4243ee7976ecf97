/*
 * Exercises worlds, objects, components and handles through small component types made for the
 * purpose. One type writes its life-cycle calls into a shared list, so tests can compare the exact
 * order; others exist to show which overrides are detected, how lookups through a base work and
 * which instances a world lists as enabled. Destruction comes in two steps throughout: destroy()
 * marks an object and flush_destroyed() removes it. Tests that walk through a table of steps carry
 * the world from one step to the next, so the order of the rows matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {
namespace {

// One list for the whole process, since the probes have no other way to reach the test; the
// fixture empties it before each test.
std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

// Records each life-cycle call as "hook:object name".
class Probe final : public Component {
 public:
  static constexpr const char* kTypeName = "Probe";
  void awake() override { events().push_back("awake:" + game_object().name()); }
  void on_enable() override { events().push_back("enable:" + game_object().name()); }
  void on_disable() override { events().push_back("disable:" + game_object().name()); }
  void on_destroy() override { events().push_back("destroy:" + game_object().name()); }
};

// Overrides nothing, which makes it the baseline for hook detection and a neutral component
// elsewhere.
class Plain final : public Component {
 public:
  static constexpr const char* kTypeName = "Plain";
};

// A per-frame step written once in a base and inherited by the registered type.
class Stepper : public Component {
 public:
  // The empty body is enough: detection goes by whether an override exists, not by what it does.
  void update() override {}
};
class InheritsStep final : public Stepper {
 public:
  static constexpr const char* kTypeName = "InheritsStep";
};

// Each contact hook on its own must be enough for the contacts to be delivered.
class TriggerBeginOnly final : public Component {
 public:
  static constexpr const char* kTypeName = "TriggerBeginOnly";
  void on_trigger_begin(const Contact& /*other*/) override {}
};
class TriggerEndOnly final : public Component {
 public:
  static constexpr const char* kTypeName = "TriggerEndOnly";
  void on_trigger_end(const Contact& /*other*/) override {}
};
class CollisionBeginOnly final : public Component {
 public:
  static constexpr const char* kTypeName = "CollisionBeginOnly";
  void on_collision_begin(const Contact& /*other*/) override {}
};
class CollisionEndOnly final : public Component {
 public:
  static constexpr const char* kTypeName = "CollisionEndOnly";
  void on_collision_end(const Contact& /*other*/) override {}
};

// A family of types looked up through their base, as colliders are.
class Shape : public Component {
 public:
  using LookupBase = Shape;
};
// Inherits LookupBase from Shape, so a search for Shape finds it as well as a search for its own
// type.
class Round final : public Shape {
 public:
  static constexpr const char* kTypeName = "Round";
};
class Square final : public Shape {
 public:
  static constexpr const char* kTypeName = "Square";
};

// A type whose enabled instances the world lists.
class Listed final : public Component {
 public:
  static constexpr const char* kTypeName = "Listed";
  // Opts the type into the list that enabled_of_type returns.
  static constexpr bool kTrackEnabled = true;
};

class ObjectModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Adding a component to an active object calls its hooks at once, so leftovers of an earlier
    // test have to go before any object is made.
    events().clear();
    world.log().set_quiet(true);
  }
  World world;
};

TEST_F(ObjectModelTest, HandleTestsEmptyOnlyOnceTheTargetIsRemoved) {
  GameObject& o = world.create_object("A");
  Probe& p = o.add_component<Probe>();
  Handle<GameObject> ho = &o;
  Handle<Probe> hp = &p;
  EXPECT_FALSE(ho.empty());
  world.destroy(o);
  // The object is only marked so far; its handles go on resolving until the flush below.
  EXPECT_FALSE(hp.empty()) << "destruction waits for the end of the frame";
  world.flush_destroyed();
  EXPECT_TRUE(ho.empty());
  EXPECT_TRUE(hp.empty());
  // A new object reusing the slot is not reachable through the old handle.
  GameObject& again = world.create_object("B");
  // A slot alone does not identify an object: the generation tells the new occupant from the one
  // the old handle meant.
  EXPECT_TRUE(ho.empty());
  EXPECT_EQ(Handle<GameObject>(&again).get(), &again);
}

TEST(TwoWorldsTest, HandlesResolveOnlyInTheirOwnWorld) {
  World first;
  World second;
  // The first object of each world takes the same slot and generation of its own table.
  GameObject& a = first.create_object("A");
  GameObject& b = second.create_object("B");
  Plain& pa = a.add_component<Plain>();
  Plain& pb = b.add_component<Plain>();
  const Handle<GameObject> ha = &a;
  const Handle<GameObject> hb = &b;
  const Handle<Plain> hpa = &pa;
  // These two assertions set up the point of the test. Slot and generation are equal, so only the
  // world can tell the handles apart.
  ASSERT_EQ(a.slot(), b.slot());
  ASSERT_EQ(a.generation(), b.generation());
  EXPECT_EQ(ha.get(), &a);
  EXPECT_EQ(hb.get(), &b);
  EXPECT_EQ(hpa.get(), &pa);
  EXPECT_EQ(Handle<Plain>(&pb).get(), &pb);
  EXPECT_FALSE(ha == hb) << "same slot, different worlds";
  // Removing an object in one world leaves the other's handles alone.
  first.destroy(a);
  first.flush_destroyed();
  EXPECT_TRUE(ha.empty());
  // The component went with its object, so its handle is empty too.
  EXPECT_TRUE(hpa.empty());
  EXPECT_EQ(hb.get(), &b);
  // The freed slot, reused in the first world, is not reachable through the second's handle.
  GameObject& again = first.create_object("Again");
  // The first world reuses the slot that b also has in the second, the case in which a mix-up
  // between worlds would show.
  EXPECT_EQ(again.slot(), b.slot());
  EXPECT_EQ(hb.get(), &b);
  EXPECT_TRUE(ha.empty());
}

TEST(TwoWorldsTest, AComponentOnNoObjectHasNoHandle) {
  // Made to ask what it is, never attached: nothing can reach it.
  const Plain loose;
  // The component's address is valid, but without an object there is no world in which the handle
  // could look it up.
  EXPECT_TRUE(Handle<Plain>(&loose).empty());
}

TEST(TwoWorldsTest, SharedStateIsOnePerWorld) {
  struct Counter {
    int count = 0;
  };
  World first;
  World second;
  // The state is found by its type and made on first request, so no set-up call comes before this.
  first.shared<Counter>().count = 3;
  EXPECT_EQ(&first.shared<Counter>(), &first.shared<Counter>()) << "made once, then the same";
  EXPECT_EQ(first.shared<Counter>().count, 3);
  // The second world's counter is made here from its default, untouched by the 3 stored in the
  // first.
  EXPECT_EQ(second.shared<Counter>().count, 0) << "a new world starts afresh";
}

TEST_F(ObjectModelTest, HookDetectionSeesOnlyOverrides) {
  EXPECT_TRUE(type_of<Probe>().hooks.awake);
  // Probe inherits update from Component without overriding it, and that must not count as having
  // the hook.
  EXPECT_FALSE(type_of<Probe>().hooks.update);
  EXPECT_FALSE(type_of<Plain>().hooks.awake);
  EXPECT_FALSE(type_of<Plain>().hooks.contacts);
}

TEST_F(ObjectModelTest, HookDetectionSeesAnOverrideInABaseBetweenAndEachContactHookAlone) {
  EXPECT_TRUE(type_of<InheritsStep>().hooks.update) << "an inherited override still runs";
  EXPECT_FALSE(type_of<InheritsStep>().hooks.late_update);
  // The four contact hooks share one flag, so each type overrides exactly one of them to show that
  // any single one raises it.
  for (const TypeInfo* type : {&type_of<TriggerBeginOnly>(), &type_of<TriggerEndOnly>(), &type_of<CollisionBeginOnly>(),
                               &type_of<CollisionEndOnly>()}) {
    EXPECT_TRUE(type->hooks.contacts) << type->name;
    EXPECT_FALSE(type->hooks.update) << type->name;
  }
}

TEST_F(ObjectModelTest, ActivationRunsCreationOnceAndEnableDisableEachTime) {
  GameObject& parent = world.create_object("P");
  GameObject& child = world.create_object("C", &parent);
  // The child itself stays switched on; it is inactive only through its parent, and that is enough
  // to hold back awake and enable.
  parent.set_active(false);
  child.add_component<Probe>();
  EXPECT_TRUE(events().empty()) << "an inactive object's components wait for activation";
  parent.set_active(true);
  parent.set_active(false);
  parent.set_active(true);
  // The first activation gives awake and enable, switching off gives disable, and the second
  // activation gives enable alone, because awake runs once in a component's life.
  EXPECT_EQ(events(), (std::vector<std::string>{"awake:C", "enable:C", "disable:C", "enable:C"}));
  EXPECT_TRUE(child.active_in_hierarchy());
}

TEST_F(ObjectModelTest, DestroyTakesChildrenAndRunsDisableThenDestroy) {
  GameObject& parent = world.create_object("P");
  GameObject& child = world.create_object("C", &parent);
  child.add_component<Probe>();
  parent.add_component<Probe>();
  world.destroy(parent);
  world.flush_destroyed();
  EXPECT_EQ(world.objects().size(), 0U);
  // Creation follows the order in which the components were added, child first here. Removal goes
  // from the parent down, and each object finishes both disable and destroy before the next
  // begins.
  EXPECT_EQ(events(), (std::vector<std::string>{"awake:C", "enable:C", "awake:P", "enable:P", "disable:P", "destroy:P",
                                                "disable:C", "destroy:C"}));
}

TEST_F(ObjectModelTest, ReparentKeepsWorldPose) {
  GameObject& a = world.create_object("A");
  GameObject& b = world.create_object("B");
  a.transform().set_local_position({10, 0, 0});
  a.transform().set_local_euler({0, 90, 0});
  b.transform().set_local_position({10, 0, 5});
  // The second argument asks to keep the world pose, so the local one is recomputed: under a
  // parent at x = 10 turned by 90 degrees, world (10, 0, 5) becomes local (-5, 0, 0).
  b.transform().set_parent(&a.transform(), true);
  const glm::vec3 p = b.transform().world_position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  EXPECT_NEAR(b.transform().world_euler().y, 0.0F, 1e-3);
  // From now on it moves and turns with its new parent.
  a.transform().set_local_position({20, 0, 0});
  // The parent moved 10 along X and the child's offset of 5 along Z is unchanged, so its x goes
  // from 10 to 20.
  EXPECT_NEAR(b.transform().world_position().x, 20, 1e-4);
}

TEST_F(ObjectModelTest, SearchesFollowSceneOrderAndSkipInactiveObjects) {
  GameObject& a = world.create_object("A");
  GameObject& b = world.create_object("B");
  GameObject& c = world.create_object("C");
  Plain& pa = a.add_component<Plain>();
  b.add_component<Plain>();
  Plain& pc = c.add_component<Plain>();
  // Switched off after its component was added, so the searches below have to pass over an object
  // that does hold a match.
  b.set_active(false);
  EXPECT_EQ(world.find_object_of_type<Plain>(), &pa);
  EXPECT_EQ(world.find_objects_of_type<Plain>(), (std::vector<Plain*>{&pa, &pc}));
  GameObject& d = world.create_object("D", &c);
  EXPECT_EQ(world.find("C/D"), &d);
  // A path must match the real parent: D exists, but under C.
  EXPECT_EQ(world.find("B/D"), nullptr);
}

TEST_F(ObjectModelTest, LookupsFindTheExactTypeOrItsDeclaredBase) {
  GameObject& o = world.create_object("O");
  Plain& plain = o.add_component<Plain>();
  // Added before the round one on purpose, so that an exact lookup has a sibling to skip and a
  // lookup by base has a clear first.
  Square& square = o.add_component<Square>();
  Round& round = o.add_component<Round>();
  EXPECT_EQ(o.get_component<Plain>(), &plain);
  EXPECT_EQ(o.get_component<Round>(), &round) << "an exact type skips its siblings before it";
  EXPECT_EQ(o.get_component<Shape>(), &square) << "the base finds the first of its family";
  EXPECT_EQ(o.get_component<Probe>(), nullptr);
  EXPECT_EQ(world.find_objects_of_type<Shape>(), (std::vector<Shape*>{&square, &round}));
  GameObject& child = world.create_object("Child", &o);
  // The child has no shape of its own, so the answer comes from the object above it.
  EXPECT_EQ(child.get_component_in_parent<Shape>(), &square);
}

// Keeps the maintained list of enabled instances in step with a fresh search after every kind of
// switch. The list has to be right in content and in order, whether the change came from a
// component, its object, a parent or a move in the hierarchy.
TEST_F(ObjectModelTest, TrackedListsFollowEverySwitchInSceneOrder) {
  GameObject& a = world.create_object("A");
  GameObject& b = world.create_object("B");
  GameObject& parent = world.create_object("Parent");
  GameObject& c = world.create_object("C", &parent);
  Listed& la = a.add_component<Listed>();
  Listed& lb1 = b.add_component<Listed>();
  Listed& lb2 = b.add_component<Listed>();
  Listed& lc = c.add_component<Listed>();
  // What a search would answer: the enabled ones on active objects, in scene order.
  auto searched = [&] {
    std::vector<Component*> out;
    for (Listed* l : world.find_objects_of_type<Listed>()) {
      if (l->enabled()) {
        out.push_back(l);
      }
    }
    return out;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // Starting from la, lb1, lb2, lc: with la and lb1 off the list is lb2, lc. When lb1 returns it
  // must go ahead of lb2, its place on the object, and not to the end. While the parent is off,
  // switching lc off and on must not bring it in; it returns with the parent, or once its object
  // is moved to the root.
  const Step steps[] = {
      {"all made", [] {}},
      {"the first switched off", [&] { la.set_enabled(false); }},
      {"the second of an object off", [&] { lb1.set_enabled(false); }},
      {"back on behind the other one of its object", [&] { lb1.set_enabled(true); }},
      {"the first back on ahead of the rest", [&] { la.set_enabled(true); }},
      {"a parent switched off", [&] { parent.set_active(false); }},
      {"switched on while its object is off",
       [&] {
         lc.set_enabled(false);
         lc.set_enabled(true);
       }},
      {"the parent back on", [&] { parent.set_active(true); }},
      {"moved out from under an inactive parent",
       [&] {
         parent.set_active(false);
         c.transform().set_parent(nullptr);
       }},
      {"an object switched off", [&] { b.set_active(false); }},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(world.enabled_of_type<Listed>(), searched()) << step.what;
  }
  world.destroy(a);
  world.flush_destroyed();
  // The last step switched b off and a is now removed, which leaves lc alone.
  EXPECT_EQ(world.enabled_of_type<Listed>(), (std::vector<Component*>{&lc})) << "a removed object leaves the list";
  (void)lb2;
}

TEST_F(ObjectModelTest, EveryChangeTheUiLaysOutMovesTheHierarchyVersion) {
  GameObject& a = world.create_object("A");
  GameObject& b = world.create_object("B");
  Plain& p = a.add_component<Plain>();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // Each row needs the state left by those before it: a is off when p is disabled, and b is
  // removed only after it has been doomed. Marking and removing are separate changes and each must
  // move the version.
  const Step steps[] = {
      {"an object made", [&] { world.create_object("C"); }},
      {"a component attached", [&] { b.add_component<Plain>(); }},
      {"an object switched off", [&] { a.set_active(false); }},
      {"a component switched off on an inactive object", [&] { p.set_enabled(false); }},
      {"an object switched on", [&] { a.set_active(true); }},
      {"a component switched on", [&] { p.set_enabled(true); }},
      {"a parent set", [&] { b.transform().set_parent(&a.transform()); }},
      {"an object doomed", [&] { world.destroy(b); }},
      {"the doomed removed", [&] { world.flush_destroyed(); }},
  };
  for (const Step& step : steps) {
    const std::uint64_t before = world.hierarchy_version();
    step.change();
    // Only a difference is asked for; how far the version moves in one step is left open.
    EXPECT_NE(world.hierarchy_version(), before) << step.what;
  }
  const std::uint64_t before = world.hierarchy_version();
  a.transform().set_local_position({1, 2, 3});
  // The steps above left p enabled, so this asks for the state it already has.
  p.set_enabled(true);
  EXPECT_EQ(world.hierarchy_version(), before) << "a move and a switch to the same state change nothing";
}

TEST_F(ObjectModelTest, SurvivorsOutliveASceneUnload) {
  GameObject& keep = world.create_object("Keep");
  world.create_object("Child", &keep);
  world.create_object("Go");
  // Only the parent is marked; its child has to stay with it, while the unmarked object goes.
  keep.mark_survive_scene_load();
  world.unload_scene_objects();
  // Two are left, Keep and its child, and no flush is needed before counting them.
  ASSERT_EQ(world.objects().size(), 2U);
  EXPECT_EQ(world.objects()[0]->name(), "Keep");
}

}  // namespace
}  // namespace glide::platform
