/*
 * Runs the key-value store against real files in a temporary folder and checks what survives
 * closing, locks, damage and a killed process. The fixture pairs a folder with a world whose log
 * collects the store's warnings; restart() swaps in a new world, so a later store starts with an
 * empty log, as in a new run. Plain SQLite connections and direct byte edits set up the bad states
 * and read back what was committed. A store has to be closed before its world is replaced or its
 * file is edited, which is why many tests put the first store in a block of its own.
 */
#include "platform/store/key_value_store.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store_lock.hpp"

namespace glide::platform {
namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, with no error raised.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

unsigned mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // Keeps the nine permission bits and drops the sticky bit, so tests that care about that bit
  // call stat() themselves.
  return st.st_mode & 0777U;
}

// Looks at warnings alone; the same text logged at another level does not count.
bool any_warning_mentions(World& world, const std::string& text) {
  for (const LogLine& line : world.log().lines()) {
    if (line.level == LogLevel::Warning && line.text.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::size_t warnings_mentioning(World& world, const std::string& text) {
  std::size_t n = 0;
  for (const LogLine& line : world.log().lines()) {
    n += line.level == LogLevel::Warning && line.text.find(text) != std::string::npos ? 1 : 0;
  }
  return n;
}

/// What another reader of the file sees under `key`: only what was committed.
std::optional<std::int64_t> value_in_file(const std::string& file, const std::string& key) {
  // Uses a separate read-only connection, so values a store still holds in memory do not show. The
  // result is empty when the file cannot be opened, has no `kv` table or has no such key.
  sqlite3* db = nullptr;
  std::optional<std::int64_t> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
      }
    }
    // Finalizing a null statement does nothing, so this is fine when prepare failed.
    sqlite3_finalize(stmt);
  }
  // SQLite can hand back a handle even when opening fails, so the close is not tied to success.
  sqlite3_close(db);
  return value;
}

std::size_t warning_count(World& world) {
  std::size_t n = 0;
  for (const LogLine& line : world.log().lines()) {
    n += line.level == LogLevel::Warning ? 1 : 0;
  }
  return n;
}

/// A fresh directory per test, and a quiet world to own the store's warnings.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "glide-store-XXXXXX").string();
    // mkdtemp() fills in the name inside `pattern`, so `dir` is copied after it. A failure here
    // keeps the test body from running.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    current_world = std::make_unique<World>();
    current_world->log().set_quiet(true);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  [[nodiscard]] std::string file() const { return dir + "/" + KeyValueStore::kFileName; }
  /// A new world, as a new run of the game would have.
  World& restart() {
    // Destroys the previous world, so a store built on it must be gone already.
    current_world = std::make_unique<World>();
    current_world->log().set_quiet(true);
    return *current_world;
  }

  std::string dir;
  std::unique_ptr<World> current_world;
};

TEST_F(StoreTest, ValuesAreKeptAcrossAReopen) {
  {
    KeyValueStore store(*current_world, file());
    EXPECT_TRUE(store.persistent());
    EXPECT_FALSE(store.has_key("level"));
    EXPECT_EQ(store.get_int("level", 7), 7);
    store.set_int("level", 3);
    store.set_int("level", 4);  // overwrite, not a second row
    store.set_int("CHECKED_STs", 1);
    // The ends of the 32-bit range have to come back unchanged.
    store.set_int("min", std::numeric_limits<std::int32_t>::min());
    store.set_int("max", std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.get_int("level"), 4);
  }
  // The block above closed the first store, so these values can only come from the file.
  KeyValueStore store(restart(), file());
  EXPECT_TRUE(store.has_key("level"));
  EXPECT_EQ(store.get_int("level", 7), 4);
  EXPECT_EQ(store.get_int("CHECKED_STs"), 1);
  EXPECT_EQ(store.get_int("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store.get_int("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_FALSE(store.has_key("NO_ADS"));
  EXPECT_EQ(warning_count(*current_world), 0U);
}

TEST_F(StoreTest, KeysAreDataNeverSql) {
  // The key with a NUL is built with its length, 3 + 1 + 6 = 10; built from the literal alone it
  // would stop at "nul" and equal the last key.
  const std::vector<std::string> keys = {
      "it's", "\"quoted\"", "'); DROP TABLE kv; --", "x' OR '1'='1", "%_*?",
      "",     " padded ",   "line\nbreak",           "ключ ✓",       std::string("nul\0inside", 10),
      "nul",  // must not collide with the key above
  };
  {
    KeyValueStore store(*current_world, file());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Each key gets its own value, so two keys that were mixed up show as a wrong number: the
      // NUL key holds 109 and "nul" holds 110.
      store.set_int(keys[i], static_cast<std::int32_t>(100 + i));
    }
  }
  KeyValueStore store(restart(), file());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_TRUE(store.has_key(keys[i])) << "key #" << i;
    EXPECT_EQ(store.get_int(keys[i], -1), static_cast<std::int32_t>(100 + i)) << "key #" << i;
  }
  // A prefix of a stored key does not match.
  EXPECT_FALSE(store.has_key("it"));
  EXPECT_FALSE(store.has_key("IT'S"));  // keys compare exactly
}

TEST_F(StoreTest, EveryWriteIsTraced) {
  std::vector<nlohmann::json> lines;
  current_world->trace().set_listener([&](const nlohmann::json& line) { lines.push_back(line); });
  KeyValueStore store(*current_world, file());
  store.set_int("CHECKED_STs", 1);
  store.set_int("level", 5);
  (void)store.get_int("level");  // reads are not traced
  // Opening the store and creating its table add no lines; just the two writes do.
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0]["event"], "store");
  EXPECT_EQ(lines[0]["key"], "CHECKED_STs");
  EXPECT_EQ(lines[0]["value"], 1);
  EXPECT_EQ(lines[1]["key"], "level");
  EXPECT_EQ(lines[1]["value"], 5);
  EXPECT_TRUE(lines[1].contains("frame"));
}

TEST_F(StoreTest, CreatedFilesAreOwnerOnly) {
  const std::string data = dir + "/a/b/glidelane";
  const std::string path = KeyValueStore::default_path(data);
  EXPECT_EQ(path, data + "/store.db");
  ::umask(022);
  KeyValueStore store(*current_world, path);
  // The write makes SQLite create the -wal file checked below. The store stays open because
  // closing the last connection normally removes that file.
  store.set_int("level", 1);
  // A umask of 022 by itself would leave group and others able to read, so these modes have to
  // come from the store.
  EXPECT_EQ(mode_of(dir + "/a"), 0700U);
  EXPECT_EQ(mode_of(data), 0700U);
  EXPECT_EQ(mode_of(path), 0600U);
  // The write-ahead log holds the same data and must be as private.
  ASSERT_TRUE(fs::exists(path + "-wal"));
  EXPECT_EQ(mode_of(path + "-wal"), 0600U);
}

/// What a file that is not a store may hold.
struct BadFile {
  // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores but
  // no spaces.
  const char* name;
  std::string bytes;
};

// Takes the folder and world from StoreTest and the file contents from the parameter.
class CorruptStoreTest : public StoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(CorruptStoreTest, IsSetAsideAndAFreshStoreReplacesIt) {
  const std::string& bytes = GetParam().bytes;
  write_bytes(file(), bytes);
  {
    KeyValueStore store(*current_world, file());
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(any_warning_mentions(*current_world, "'" + file() + "' is not a valid store"));
    EXPECT_TRUE(any_warning_mentions(*current_world, file() + ".corrupt-1"));
    EXPECT_FALSE(store.has_key("level"));
    store.set_int("level", 2);
  }
  // The bad file is renamed with its contents unchanged.
  EXPECT_EQ(read_bytes(file() + ".corrupt-1"), bytes);
  KeyValueStore store(restart(), file());
  EXPECT_EQ(store.get_int("level"), 2);
  // The replacement opens without complaint in the next run, so the damage is reported once and
  // not at every start.
  EXPECT_EQ(warning_count(*current_world), 0U);
}

std::string sqlite_header_then(const std::string& rest) {
  // The explicit length keeps the NUL that ends SQLite's 16-byte signature.
  std::string bytes("SQLite format 3\0", 16);
  bytes += rest;
  // Pads with a filler byte to 8192 bytes, so the signature is right but what follows is not a
  // database.
  bytes.resize(8192, '\x5a');
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(Files, CorruptStoreTest,
                         ::testing::Values(BadFile{"Text", std::string(3000, 'g') + "garbage"},
                                           BadFile{"BinaryNoise",
                                                   [] {
                                                     std::string s;
                                                     for (int i = 0; i < 4096; ++i) {
                                                       // The pattern is fixed, so each run tests the same
                                                       // bytes: i = 0 gives 13 and i = 1 gives 7932 & 0xff
                                                       // = 252.
                                                       s.push_back(static_cast<char>((i * 7919 + 13) & 0xff));
                                                     }
                                                     return s;
                                                   }()},
                                           BadFile{"DatabaseHeaderThenGarbage",
                                                   sqlite_header_then("\x10\x00\x01\x01")}),
                         [](const ::testing::TestParamInfo<BadFile>& p) { return p.param.name; });

TEST_F(StoreTest, ADatabaseOfAnotherShapeIsSetAside) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  // A sound SQLite file whose `kv` table lacks the `key` and `value` columns, so the integrity of
  // the file alone is not enough to accept it.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv (name TEXT, v REAL)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  KeyValueStore store(*current_world, file());
  EXPECT_TRUE(any_warning_mentions(*current_world, "is not a valid store"));
  EXPECT_TRUE(fs::exists(file() + ".corrupt-1"));
  store.set_int("level", 9);
  EXPECT_EQ(store.get_int("level"), 9);
}

TEST_F(StoreTest, EachSetAsideFileGetsItsOwnName) {
  write_bytes(file(), "first bad file, long enough to be read as a header .......................");
  { KeyValueStore store(*current_world, file()); }
  write_bytes(file(), "second bad file, long enough to be read as a header ......................");
  { KeyValueStore store(*current_world, file()); }
  // The second bad file takes the next number instead of overwriting the first.
  EXPECT_EQ(read_bytes(file() + ".corrupt-1").substr(0, 5), "first");
  EXPECT_EQ(read_bytes(file() + ".corrupt-2").substr(0, 6), "second");
}

TEST_F(StoreTest, AStoreLockedByAnotherProcessIsNotSetAside) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // The table and row are committed before the transaction begins, so the file is a proper store
  // and the exclusive lock is the one thing in the way.
  ASSERT_EQ(sqlite3_exec(other,
                         "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT "
                         "ROWID; INSERT INTO kv VALUES ('level', 6); PRAGMA locking_mode = EXCLUSIVE; BEGIN "
                         "EXCLUSIVE;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    KeyValueStore store(*current_world, file());
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(any_warning_mentions(*current_world, "'" + file() + "' cannot be opened"));
    store.set_int("level", 1);  // lands in memory, nothing crashes
    EXPECT_EQ(store.get_int("level"), 1);
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // A locked file is not a damaged one: renaming it would take the player's values away while
  // another program still uses them.
  EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));
  KeyValueStore store(restart(), file());
  // 6, not 1: what was written while the store ran in memory does not reach the file later.
  EXPECT_EQ(store.get_int("level"), 6);
}

TEST_F(StoreTest, AStoreThatCannotBeOpenedFallsBackToMemory) {
  write_bytes(dir + "/plain-file", "x");
  fs::create_directories(dir + "/dir-in-the-way/store.db");
  // Running as root defeats permission bits, so block the path with things no one can open.
  for (const std::string& path : {dir + "/plain-file/glidelane/store.db", dir + "/dir-in-the-way/store.db"}) {
    World& world = restart();
    KeyValueStore store(world, path);
    EXPECT_FALSE(store.persistent()) << path;
    EXPECT_TRUE(any_warning_mentions(world, path)) << path;
    EXPECT_FALSE(store.has_key("level"));
    store.set_int("level", 3);
    EXPECT_EQ(store.get_int("level"), 3);
  }
  // The file in the way is neither replaced nor changed.
  EXPECT_EQ(read_bytes(dir + "/plain-file"), "x");
}

TEST_F(StoreTest, AnEmptyPathIsAQuietStoreInMemory) {
  KeyValueStore store(*current_world, "");
  EXPECT_FALSE(store.persistent());
  store.set_int("a", 1);
  EXPECT_EQ(store.get_int("a"), 1);
  // Asking for no file is a choice and not a failure, so there is no warning, unlike the fallbacks
  // above.
  EXPECT_EQ(warning_count(*current_world), 0U);
}

/// Sets an environment variable for the length of a test.
class ScopedEnv {
 public:
  // A null `value` removes the variable. `name` is kept as a pointer, so it has to outlive the
  // object, as string literals do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name); old != nullptr) {
      // Copied into a string, because the pointer from getenv() may not survive the change made
      // next.
      old_ = old;
    }
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ScopedEnv(ScopedEnv&&) = delete;
  ScopedEnv& operator=(ScopedEnv&&) = delete;
  ~ScopedEnv() {
    // A variable that did not exist before is removed again, which is not the same as leaving it
    // empty.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(StorePath, FollowsTheDataDirectoryRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* data_dir;
    const char* expected;
  };
  // A given data directory wins and is used as it is, without "glidelane" added. Next comes
  // XDG_DATA_HOME, if it is an absolute path; unset, empty or relative, it gives way to
  // .local/share under HOME.
  const Case cases[] = {
      {"/xdg/data", "/home/u", "", "/xdg/data/glidelane/store.db"},
      {nullptr, "/home/u", "", "/home/u/.local/share/glidelane/store.db"},
      {"", "/home/u", "", "/home/u/.local/share/glidelane/store.db"},
      {"relative/dir", "/home/u", "", "/home/u/.local/share/glidelane/store.db"},
      {"/xdg/data", "/home/u", "/given", "/given/store.db"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(KeyValueStore::default_path(c.data_dir), c.expected)
        << "XDG_DATA_HOME=" << (c.xdg != nullptr ? c.xdg : "(unset)") << " data_dir=" << c.data_dir;
  }
}

/// Reads one acknowledgement from the writer, or nothing once it is gone or silent too long.
std::optional<std::int32_t> read_ack(int fd) {
  // Waits up to 20 s. poll() also wakes when the writer's end is closed; the read then returns 0
  // bytes, which counts as nothing.
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 20000) <= 0) {
    return std::nullopt;
  }
  std::int32_t value = 0;
  // A write this small goes into a pipe in one piece, so a whole integer is read or the stream has
  // ended.
  return ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value) ? std::optional(value) : std::nullopt;
}

// Forks a writer, kills it in mid-work, then opens its file and looks for each value it had
// reported.
TEST_F(StoreTest, AProcessKilledWhileWritingKeepsEveryAcknowledgedWrite) {
  constexpr std::int32_t kAcksBeforeKill = 150;
  int pipe_fds[2] = {-1, -1};
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_fds[0]);
    // The child makes its own world and store after the fork, because SQLite connections must not
    // be carried into a child process.
    World world;
    world.log().set_quiet(true);
    KeyValueStore store(world, file());
    // Writes until killed; each value is reported only after set_int has returned.
    for (std::int32_t i = 1; i < 1000000; ++i) {
      // Each round stores two keys and then reports: "k<i>" shows whether a single write was lost,
      // and "last" how far the writer got.
      store.set_int("k" + std::to_string(i), i);
      store.set_int("last", i);
      if (::write(pipe_fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
        ::_exit(3);
      }
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::int32_t acknowledged = 0;
  while (acknowledged < kAcksBeforeKill) {
    const auto ack = read_ack(pipe_fds[0]);
    ASSERT_TRUE(ack.has_value()) << "the writer stopped after " << acknowledged << " writes";
    acknowledged = *ack;
  }
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  // Acknowledgements already in the pipe count too.
  while (const auto ack = read_ack(pipe_fds[0])) {
    // The loop ends when the pipe is empty and its write end is closed everywhere. The parent
    // closed its own copy earlier; with that still open, the end would be noticed only after the
    // 20 s timeout.
    acknowledged = *ack;
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Makes sure the signal ended the writer; one that had exited by itself would not test an
  // interrupted write.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  KeyValueStore store(restart(), file());
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(warning_count(*current_world), 0U);
  // May be higher than the last acknowledgement, since the kill can fall between a finished write
  // and its report: 161 stored with 160 reported is fine.
  EXPECT_GE(store.get_int("last"), acknowledged);
  for (std::int32_t i = 1; i <= acknowledged; ++i) {
    ASSERT_EQ(store.get_int("k" + std::to_string(i), -1), i) << "acknowledged write " << i << " is lost";
  }
}

/// Collects the store events of a world's trace.
std::vector<std::pair<std::string, int>>& watch_stores(World& world, std::vector<std::pair<std::string, int>>& out) {
  // Keeps the key and value of each store event in the order of tracing, which is the order of
  // commits.
  world.trace().set_listener([&out](const nlohmann::json& line) {
    if (line["event"] == "store") {
      out.emplace_back(line["key"].get<std::string>(), line["value"].get<int>());
    }
  });
  return out;
}

using Writes = std::vector<std::pair<std::string, int>>;

TEST_F(StoreTest, AWriteALockKeepsOutIsKeptInMemoryAndCommittedOnceTheLockGoes) {
  Writes stored;
  watch_stores(*current_world, stored);
  KeyValueStore store(*current_world, file());
  store.set_int("Level", 3);
  ASSERT_EQ(stored, (Writes{{"Level", 3}}));

  glide::testing::StoreLock lock(file());
  ASSERT_TRUE(lock.held()) << lock.answer();
  store.set_int("Level", 4);
  store.set_int("LevelFailads", 1);
  // Replaces the waiting 4, so three writes leave two waiting keys and the 4 is never committed.
  store.set_int("Level", 5);
  EXPECT_EQ(stored, (Writes{{"Level", 3}})) << "nothing is traced before it is committed";
  EXPECT_EQ(store.get_int("Level"), 5) << "reads return what was asked for";
  EXPECT_TRUE(store.has_key("LevelFailads"));
  EXPECT_EQ(store.pending_count(), 2U);
  // The ticks retry while the lock is held, and must neither commit, trace nor warn again.
  for (int frame = 0; frame < 5; ++frame) {
    store.tick();
  }
  EXPECT_EQ(stored.size(), 1U);
  EXPECT_EQ(value_in_file(file(), "Level"), 3);
  EXPECT_EQ(value_in_file(file(), "LevelFailads"), std::nullopt);
  EXPECT_EQ(warning_count(*current_world), 1U) << "one warning, not one per write or retry";
  EXPECT_TRUE(any_warning_mentions(*current_world, "store '" + file() + "' is locked by another program"));

  lock.release();
  store.tick();
  // LevelFailads comes before Level because writing Level a second time moved it behind. Waiting
  // values are committed in the order of their latest write.
  EXPECT_EQ(stored, (Writes{{"Level", 3}, {"LevelFailads", 1}, {"Level", 5}}));
  EXPECT_EQ(value_in_file(file(), "Level"), 5);
  EXPECT_EQ(value_in_file(file(), "LevelFailads"), 1);
  EXPECT_EQ(store.pending_count(), 0U);
  store.tick();
  EXPECT_EQ(stored.size(), 3U) << "a value is committed once";

  // A later spell of being locked is reported again, once.
  glide::testing::StoreLock again(file());
  ASSERT_TRUE(again.held()) << again.answer();
  store.set_int("Level", 6);
  store.set_int("Level", 7);
  // Two blocked writes in this second spell add one warning to the first spell's one.
  EXPECT_EQ(warning_count(*current_world), 2U);
  again.release();
  store.set_int("CHECKED_STs", 1);  // the next write takes what was kept along
  // The waiting Level=7 goes in ahead of the new key, so the file follows the order of the calls.
  // The 6 it replaced does not appear.
  EXPECT_EQ(stored, (Writes{{"Level", 3}, {"LevelFailads", 1}, {"Level", 5}, {"Level", 7}, {"CHECKED_STs", 1}}));
}

// Closes a store that still holds a waiting write, once with the lock gone and once with it held.
TEST_F(StoreTest, WhatALockKeptOutIsCommittedAtCloseOrReportedLost) {
  struct Case {
    const char* name;
    bool released_before_close;
    std::optional<std::int64_t> in_file;
  };
  const Case cases[] = {
      {"the lock is gone by then", true, 4},
      {"the lock outlasts the wait at close", false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World& world = restart();
    Writes stored;
    watch_stores(world, stored);
    // Declared outside the store's block so that, in the second case, the lock is still held while
    // the store closes.
    std::optional<glide::testing::StoreLock> lock;
    {
      KeyValueStore store(world, file());
      store.set_int("Level", 3);
      // Taken after the first write, so the file already holds 3 when the write of 4 is kept out.
      lock.emplace(file());
      ASSERT_TRUE(lock->held()) << lock->answer();
      store.set_int("Level", 4);
      if (c.released_before_close) {
        lock->release();
      }
    }
    // The lock has to go before the file is read, or the reader could be kept out too.
    lock.reset();
    EXPECT_EQ(value_in_file(file(), "Level"), c.in_file);
    if (c.released_before_close) {
      EXPECT_EQ(stored, (Writes{{"Level", 3}, {"Level", 4}}));
    } else {
      EXPECT_EQ(stored, (Writes{{"Level", 3}}));
      // The warning names the key and its value, so the log keeps what the file does not. No trace
      // line is written for it.
      EXPECT_TRUE(any_warning_mentions(world, "could not be written before closing and are lost: Level=4"));
    }
  }
}

/// A store file as the game leaves it, with the player's keys.
void write_player_store(const std::string& path) {
  // A world of its own keeps these writes out of the test's log and trace. The store closes on
  // return, which leaves the data in the main file, ready for the byte edits that follow.
  World world;
  world.log().set_quiet(true);
  KeyValueStore store(world, path);
  store.set_int("Level", 4);
  store.set_int("CHECKED_STs", 1);
  store.set_int("LevelFailads", 2);
}

/// Runs SQL on a file with a plain connection.
void run_sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

/// Points the header's free list at a page past the end: the integrity check fails, the pages
/// of the table are untouched.
void break_free_list(const std::string& path) {
  std::string bytes = read_bytes(path);
  // An SQLite header is 100 bytes long, so a shorter file has no complete header to edit.
  ASSERT_GE(bytes.size(), 100U);
  const unsigned char bad[8] = {0, 0, 0x27, 0x0f, 0, 0, 0, 5};  // trunk page 9999, 5 pages
  // In the header, offset 32 holds the first free-list page and offset 36 the number of free
  // pages. Both are 4-byte big-endian numbers, hence 8 bytes in one go.
  bytes.replace(32, 8, reinterpret_cast<const char*>(bad), 8);
  write_bytes(path, bytes);
}

/// Fills the page that holds the table (page 2, the first table made) with noise.
void break_table_page(const std::string& path) {
  std::string bytes = read_bytes(path);
  // The header stores the page size big-endian at offsets 16 and 17: 0x10 0x00 gives 4096.
  const std::size_t page = (static_cast<unsigned char>(bytes[16]) << 8U) | static_cast<unsigned char>(bytes[17]);
  ASSERT_GE(bytes.size(), 2 * page);
  for (std::size_t i = 0; i < page; ++i) {
    // Pages are numbered from 1, so page 2 starts one page size into the file. Page 1, with the
    // header and schema, stays readable.
    bytes[page + i] = static_cast<char>((i * 7919 + 13) & 0xffU);
  }
  write_bytes(path, bytes);
}

// Each case builds a damaged file, opens a store on it and compares what was carried over, the
// warning and the file set aside.
TEST_F(StoreTest, ADamagedStoreCarriesOverWhatItsTableStillHolds) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    // In key order, because the comparison is with the order in which the values are committed and
    // traced.
    Writes carried;
    const char* warning;
  };
  const Case cases[] = {
      {"free list broken, table intact",
       [](const std::string& f) {
         write_player_store(f);
         break_free_list(f);
       },
       {{"CHECKED_STs", 1}, {"Level", 4}, {"LevelFailads", 2}},
       "carried over 3 value(s) read back from it (CHECKED_STs, Level, LevelFailads)"},
      {"the table's page broken",
       [](const std::string& f) {
         write_player_store(f);
         break_table_page(f);
       },
       {},
       "nothing could be read back from it (database disk image is malformed)"},
      {"rows of the wrong kind are left behind",
       [](const std::string& f) {
         // The columns have no declared types, so SQLite takes anything. Only Level is a text key
         // with an integer that fits 32 bits; 1099511627776 is 2 to the 40th, and the others have
         // a text or fractional value, a blob key or a number as key.
         run_sql(f,
                 "CREATE TABLE kv (key PRIMARY KEY, value); INSERT INTO kv VALUES ('Level', 6), ('name', 'text'), "
                 "('big', 1099511627776), (x'00ff', 1), ('fraction', 2.5), (7, 7);");
         break_free_list(f);
       },
       {{"Level", 6}},
       "carried over 1 value(s) read back from it (Level)"},
      {"a view in place of the table is not run",
       [](const std::string& f) {
         // The view has no LIMIT, so selecting from it would not come to an end. It has to be
         // recognised from the schema before it is read.
         run_sql(f,
                 "CREATE VIEW kv AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                 "SELECT 'k' || i AS key, i AS value FROM n;");
         break_free_list(f);
       },
       {},
       "nothing could be read back from it (its 'kv' is a view, not a table)"},
      {"not a database at all",
       [](const std::string& f) { write_bytes(f, std::string(3000, 'g')); },
       {},
       "nothing could be read back from it (file is not a database)"},
      {"more rows than a store of this game holds",
       [](const std::string& f) {
         write_player_store(f);
         // Adds 1500 rows to the player's 3. Padding to four digits makes the text order match the
         // number order.
         run_sql(f,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 1500) "
                 "INSERT INTO kv SELECT printf('k%04d', i), i FROM n;");
         break_free_list(f);
       },
       [] {
         // The first 1000 in the table's key order: the player's three keys, then k0001 on.
         Writes first{{"CHECKED_STs", 1}, {"Level", 4}, {"LevelFailads", 2}};
         // Three keys are already in the list, so this adds k0001 to k0997 and stops at 1000.
         for (int i = 1; first.size() < 1000; ++i) {
           char key[16];
           std::snprintf(key, sizeof key, "k%04d", i);
           first.emplace_back(key, i);
         }
         return first;
       }(),
       "carried over 1000 value(s) read back from it (CHECKED_STs, Level, LevelFailads, k0001, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Clears what the case before left. A stale -wal would sit beside the new file, and an old
    // .corrupt-1 would push the next one to another number.
    for (const char* suffix : {"", "-wal", "-shm", ".corrupt-1", ".corrupt-1-wal", ".corrupt-1-shm"}) {
      fs::remove(file() + suffix, ec);
    }
    c.make(file());
    // Taken after the damage and before the store opens, for the byte comparison at the end.
    const std::string damaged = read_bytes(file());
    World& world = restart();
    Writes stored;
    watch_stores(world, stored);
    {
      KeyValueStore store(world, file());
      EXPECT_TRUE(store.persistent());
      EXPECT_EQ(warnings_mentioning(world, "'" + file() + "' is not a valid store"), 1U);
      EXPECT_TRUE(any_warning_mentions(world, "kept it as '" + file() + ".corrupt-1'"));
      EXPECT_TRUE(any_warning_mentions(world, c.warning))
          << (world.log().lines().empty() ? "" : world.log().lines().front().text);
      EXPECT_EQ(stored, c.carried) << "what is carried over is committed, and traced";
      for (const auto& [key, value] : c.carried) {
        EXPECT_EQ(store.get_int(key), value) << key;
      }
      // The values carried over are already committed, not waiting for a tick.
      EXPECT_EQ(store.pending_count(), 0U);
    }
    EXPECT_TRUE(read_bytes(file() + ".corrupt-1") == damaged) << "the damaged file is only read";
    // Reading the damaged file must not leave SQLite's shared-memory file beside it.
    EXPECT_FALSE(fs::exists(file() + ".corrupt-1-shm"));
    // A new run reads the same values from the replacement file, which shows they were stored and
    // not just held in memory.
    KeyValueStore again(restart(), file());
    EXPECT_EQ(warning_count(*current_world), 0U) << "the fresh store is sound";
    for (const auto& [key, value] : c.carried) {
      EXPECT_EQ(again.get_int(key), value) << key;
    }
  }
}

/// Sets the process's umask for the length of a test.
class ScopedUmask {
 public:
  // umask() sets the new mask and returns the old one in a single call, so there is no separate
  // step to read it.
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ScopedUmask(ScopedUmask&&) = delete;
  ScopedUmask& operator=(ScopedUmask&&) = delete;
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST_F(StoreTest, AFolderTheGameMakesIsPrivateAndAnOpenOneItFindsIsReported) {
  struct Case {
    const char* name;
    std::optional<unsigned> existing;  ///< mode of a folder that is already there
    mode_t umask;
    unsigned mode_after;
    bool warned;
  };
  // A mask of 0277 would turn a requested 0700 into 0500, and the game could then not create its
  // file in its own folder. Folders that already exist keep their mode, and only write permission
  // for others brings the warning; the sticky bit does not prevent it.
  const Case cases[] = {
      {"made, usual umask", std::nullopt, 022, 0700, false},
      {"made, no umask", std::nullopt, 0, 0700, false},
      {"made, umask that takes the owner's write right", std::nullopt, 0277, 0700, false},
      {"found private", 0700U, 022, 0700, false},
      {"found readable by all", 0755U, 022, 0755, false},
      {"found writable by its group", 0775U, 022, 0775, false},
      {"found writable by every user", 0777U, 022, 0777, true},
      {"found writable by every user, sticky", 01777U, 022, 01777, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = dir + "/case" + std::to_string(n++) + "/glidelane";
    if (c.existing) {
      fs::create_directories(data);
      ::chmod(data.c_str(), *c.existing);
      // A damaged file too, so that the store opens the folder's file twice.
      write_bytes(data + "/store.db", std::string(3000, 'g'));
    }
    World& world = restart();
    {
      // Declared before the store and so destroyed after it: opening, writing and closing all run
      // under the case's mask, and the usual one is back before the checks.
      ScopedUmask mask(c.umask);
      KeyValueStore store(world, KeyValueStore::default_path(data));
      EXPECT_TRUE(store.persistent());
      store.set_int("Level", 2);
    }
    struct stat st {};
    ASSERT_EQ(::stat(data.c_str(), &st), 0);
    // Masks with 07777 and not 0777, so that the sticky bit of the last case is compared too.
    EXPECT_EQ(st.st_mode & 07777U, c.mode_after);
    if (!c.existing) {
      // `n` was already raised when the path was built, so n - 1 names this case's folder.
      EXPECT_EQ(mode_of(dir + "/case" + std::to_string(n - 1)), 0700U) << "its parents too";
    }
    // One warning at most, even where the damaged file makes the store open twice.
    EXPECT_EQ(warnings_mentioning(world, "data folder '" + data + "' is writable by every user"), c.warned ? 1U : 0U);
    // Opens the store once more in a new world, after the mask is restored, to see that the value
    // was really written.
    EXPECT_EQ(KeyValueStore(restart(), KeyValueStore::default_path(data)).get_int("Level"), 2);
  }
}

}  // namespace
}  // namespace glide::platform
