/*
 * Runs the same checks over four service types to show that a world keeps one live instance of
 * each. A table pairs each type's scene name with a lookup, so every test is a loop that opens a
 * game, changes scenes or destroys the holder, and compares component pointers. The last test
 * keeps several games alive side by side to show that the instance belongs to a world and not to
 * the process.
 */
#include <gtest/gtest.h>

#include "service_fixture.hpp"
#include "services/ads_controller.hpp"
#include "services/ads_state_controller.hpp"
#include "services/game_strings.hpp"
#include "services/rating_controller.hpp"
#include "services/social_controller.hpp"

namespace glide::testing {
namespace {

/// One service type: its name in scene files, and the component its single instance holds in a
/// world.
struct ServiceType {
  const char* name;
  // Returns the holder as a plain Component pointer so that one loop can serve unrelated types;
  // null when the world has no live instance.
  std::function<platform::Component*(platform::World&)> instance;
};

const ServiceType kServices[] = {
    {"AdsController", [](platform::World& w) { return services::AdsController::instance(w).get(); }},
    {"AdsStateController", [](platform::World& w) { return services::AdsStateController::instance(w).get(); }},
    {"RatingController", [](platform::World& w) { return services::RatingController::instance(w).get(); }},
    {"SocialController", [](platform::World& w) { return services::SocialController::instance(w).get(); }},
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  void open(const ServiceType& type) {
    // The previous game goes first, while the asset files it was built from still exist; replacing
    // `assets` before that would take them away under it.
    game.reset();
    const std::string components = std::string(R"([{"type": ")") + type.name + R"("}])";
    // Scene 1 brings a rival copy under another object name, so the survivor can be told by name.
    // Scene 2 has no service at all and only causes a load.
    assets = std::make_unique<FixtureAssets>(
        std::map<std::string, std::string>{{"00-a.json", object_scene("First", components)},
                                           {"01-b.json", object_scene("Second", components)},
                                           {"02-c.json", object_scene("Filler", "[]")}});
    game = std::make_unique<Game>(assets->root(), assets->data());
    // Activated, so the activation check sends no request.
    game->store().set_int(strings::kKeyCheckedAdsState, 1);
    game->start(0);
    game->run(1);
  }
  void load(int index) {
    game->engine().scenes().load_scene(index);
    // The load and a rival's removal of its own object take effect as frames run, so callers look
    // only after these two.
    game->run(2);
  }
  // Null means either that the object is gone or that it has no components. The front component is
  // the service, as the scenes here give an object at most one.
  platform::Component* on(const std::string& object) {
    platform::GameObject* o = game->world().find(object);
    return o != nullptr && !o->components().empty() ? o->components().front().get() : nullptr;
  }
  // Declared before `game`, and so destroyed after it.
  std::unique_ptr<FixtureAssets> assets;
  std::unique_ptr<Game> game;
};

TEST_F(SingleInstanceTest, TheFirstLiveCopySurvivesAndLaterCopiesRemoveTheirObjects) {
  for (const ServiceType& type : kServices) {
    open(type);
    platform::Component* first = on("First");
    ASSERT_NE(first, nullptr) << type.name;
    load(1);
    EXPECT_EQ(on("Second"), nullptr) << type.name;
    EXPECT_EQ(on("First"), first) << type.name;
    EXPECT_EQ(type.instance(game->world()), first) << type.name;
  }
}

TEST_F(SingleInstanceTest, ACopyWhoseObjectWasDestroyedCountsAsEmpty) {
  for (const ServiceType& type : kServices) {
    open(type);
    game->world().destroy(game->object("First"));
    // The destroyed object has to be gone before scene 1 arrives, or its component would still
    // hold the place and the new copy would give way.
    game->run(1);
    load(1);
    platform::Component* second = on("Second");
    ASSERT_NE(second, nullptr) << type.name << ": the new copy takes over";
    EXPECT_EQ(type.instance(game->world()), second) << type.name;
    // No rival comes with this scene, so it tests only that the replacement outlives a load as a
    // first holder does.
    load(2);
    EXPECT_EQ(on("Second"), second) << type.name << ": and survives the next load";
  }
}

/// Two games in one process: each has its own single instances, and a second game started
/// later neither clears nor takes the first game's.
TEST(TwoGamesTest, EachGameKeepsItsOwnSingleInstance) {
  for (const ServiceType& type : kServices) {
    const std::string components = std::string(R"([{"type": ")") + type.name + R"("}])";
    FixtureAssets with_service({{"00-a.json", object_scene("First", components)}});
    FixtureAssets without({{"00-a.json", object_scene("Filler", "[]")}});
    Game one(with_service.root(), with_service.data());
    one.store().set_int(strings::kKeyCheckedAdsState, 1);
    one.start(0);
    one.run(1);
    platform::Component* first = type.instance(one.world());
    ASSERT_NE(first, nullptr) << type.name;

    Game empty(without.root(), without.data());
    empty.start(0);
    empty.run(1);
    EXPECT_EQ(type.instance(empty.world()), nullptr) << type.name << ": claimed in the other game only";
    EXPECT_EQ(type.instance(one.world()), first) << type.name << ": a new game leaves the first one's alone";

    FixtureAssets also_with({{"00-a.json", object_scene("First", components)}});
    Game two(also_with.root(), also_with.data());
    two.store().set_int(strings::kKeyCheckedAdsState, 1);
    two.start(0);
    two.run(1);
    platform::Component* second = type.instance(two.world());
    ASSERT_NE(second, nullptr) << type.name << ": the second game's copy is its own instance";
    EXPECT_NE(second, first) << type.name;
    // With one slot for the whole process, this copy would have found the first game's holder and
    // removed its own object.
    EXPECT_NE(two.world().find("First"), nullptr) << type.name << ": and it did not remove itself";
    EXPECT_EQ(type.instance(one.world()), first) << type.name;
  }
}

}  // namespace
}  // namespace glide::testing
