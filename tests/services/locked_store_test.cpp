// A level finished while another program holds the store's write lock: the level reached is
// kept, not traced as stored before it is in the file, and written once the lock goes.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

#include "level/ui_manager.hpp"
#include "service_fixture.hpp"
#include "services/game_strings.hpp"
#include "store_lock.hpp"

namespace glide::testing {
namespace {

/// The stored-level loader and the ads controller, as the start-up scene holds them.
const char* const kStartScene = R"({"objects": [
    {"name": "Services", "components": [{"type": "AdsController"}]},
    {"name": "Level Loader", "components": [{"type": "CorrectSceneLoader"}]}]})";

/// What another reader of the store file sees under "Level".
std::optional<std::int64_t> level_in_file(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::optional<std::int64_t> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'Level'", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

TEST(LockedStore, ALevelFinishedWhileTheStoreIsLockedIsStoredOnceTheLockGoes) {
  FixtureAssets assets({{"00-start.json", kStartScene},
                        {"01-level.json", screens_scene(1, 2, 5.0F)},
                        {"02-level.json", screens_scene(1, 2, 5.0F)}});
  const std::filesystem::path file = assets.data() / platform::KeyValueStore::kFileName;
  {
    // A device that has played before: the store file exists, level 1 reached.
    Game first(assets.root(), assets.data());
    first.store().set_int(strings::kKeyLevel, 1);
  }
  StoreLock lock(file.string());
  ASSERT_TRUE(lock.held()) << lock.answer();

  Game game(assets.root(), assets.data());
  TraceRecorder trace;
  trace.attach(game.world());
  game.start(0);
  game.run(1);
  ASSERT_EQ(game.engine().scenes().active_build_index(), 1);
  game.run(1);  // the level's start-up pauses it behind the title page
  game.component<level::UiManager>("Canvas").close_title();
  for (int frame = 0; frame < 600 && game.log_count(strings::kLogLevelComplete) == 0; ++frame) {
    game.run(1);
  }
  ASSERT_EQ(game.log_count(strings::kLogLevelComplete), 1) << "the level was ridden to its end";
  game.component<level::UiManager>("Canvas").next_level();
  game.run(1);
  ASSERT_EQ(game.engine().scenes().active_build_index(), 2) << "the next level loads all the same";

  // Held back: the game reads its own value, the file and the trace do not have it.
  game.run(30);
  EXPECT_EQ(game.store().get_int(strings::kKeyLevel), 2);
  EXPECT_TRUE(trace.writes(strings::kKeyLevel).empty()) << "no store event before the value is committed";
  EXPECT_EQ(level_in_file(file), 1);
  int locked_warnings = 0;
  for (const auto& line : game.world().log().lines()) {
    locked_warnings += line.text.find("is locked by another program") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(locked_warnings, 1);

  lock.release();
  game.run(1);
  const std::uint64_t released_frame = game.world().time().frame();
  EXPECT_EQ(trace.writes(strings::kKeyLevel), std::vector<int>{2});
  ASSERT_EQ(trace.of("store").size(), 1U);
  EXPECT_EQ(trace.of("store")[0]["frame"], released_frame) << "traced in the frame that committed it";
  EXPECT_EQ(level_in_file(file), 2);
}

}  // namespace
}  // namespace glide::testing
