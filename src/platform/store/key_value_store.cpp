#include "platform/store/key_value_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/store/data_folder.hpp"
#include "platform/store/store_salvage.hpp"

namespace glide::platform {

namespace {

// Opening happens before the first frame, so it may wait out another program's commit.
constexpr int kOpenBusyTimeoutMs = 250;
// Reads in a frame ride out a moment of another program's lock (rare with a write-ahead log).
constexpr int kFrameBusyTimeoutMs = 1;
// A commit in a frame does not wait at all: a write it cannot commit now is kept in memory and
// tried again next frame.
constexpr int kCommitBusyTimeoutMs = 0;
// At exit there is no frame left to retry in; waiting a moment for the lock beats losing values.
constexpr int kExitBusyTimeoutMs = 1000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID";
constexpr const char* kHasSql = "SELECT 1 FROM kv WHERE key = ?1";
constexpr const char* kGetSql = "SELECT value FROM kv WHERE key = ?1";
constexpr const char* kSetSql =
    "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

/// How an attempt to open a store file ended.
enum class OpenStatus { Ok, NotAStore, Unavailable };

struct OpenResult {
  OpenStatus status = OpenStatus::Ok;
  std::string why;
};

/// Result codes that say the bytes of the file are wrong, as opposed to the file being out of reach.
bool means_not_a_store(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
         primary == SQLITE_SCHEMA || primary == SQLITE_ERROR || primary == SQLITE_MISMATCH;
}

std::string sqlite_message(sqlite3* db, int code) {
  if (db != nullptr && sqlite3_errcode(db) != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  return sqlite3_errstr(code);
}

bool path_exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  std::string path;                ///< empty while in memory
  std::string label = "(memory)";  ///< how warnings name the store

  /// A value asked to be stored and not committed yet.
  struct Pending {
    std::string key;
    std::int32_t value = 0;
  };
  std::vector<Pending> pending;  ///< in the order they were last asked for
  bool held_back = false;        ///< a commit failed since the last one that worked (warned once)

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  Impl(Impl&&) = delete;
  Impl& operator=(Impl&&) = delete;
  ~Impl() { close(); }

  void close() {
    for (sqlite3_stmt** s : {&has, &get, &set}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db != nullptr) {
      sqlite3_close_v2(db);
      db = nullptr;
    }
  }

  int exec(const char* sql) const { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  /// The single text answer of a pragma, or empty with `code` set on failure.
  std::string pragma_text(const char* sql, int& code) const {
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::string answer;
    if (code == SQLITE_OK) {
      code = sqlite3_step(stmt);
      if (code == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        answer = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        code = SQLITE_OK;
      } else if (code == SQLITE_DONE) {
        code = SQLITE_OK;
      }
    }
    sqlite3_finalize(stmt);
    return answer;
  }

  /// Journal, durability, integrity, schema and statements of an open connection.
  OpenResult configure(bool on_disk) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
    int code = SQLITE_OK;
    if (on_disk) {
      // The first read of the file happens here, so this is where a file of garbage shows. It
      // comes before anything that writes, so that a damaged file is set aside as it was found.
      const std::string check = pragma_text("PRAGMA quick_check", code);
      if (code != SQLITE_OK) {
        return fail(code);
      }
      if (check != "ok") {
        return {OpenStatus::NotAStore, "integrity check failed: " + check};
      }
      const std::string mode = pragma_text("PRAGMA journal_mode = WAL", code);
      if (code != SQLITE_OK) {
        return fail(code);
      }
      (void)mode;  // a file system without WAL support keeps the rollback journal, still durable
      if ((code = exec("PRAGMA synchronous = FULL")) != SQLITE_OK) {
        return fail(code);
      }
    }
    if ((code = exec(kCreateTable)) != SQLITE_OK) {
      return fail(code);
    }
    for (auto [sql, stmt] : {std::pair{kHasSql, &has}, std::pair{kGetSql, &get}, std::pair{kSetSql, &set}}) {
      if ((code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr)) != SQLITE_OK) {
        return fail(code);
      }
    }
    return {};
  }

  OpenResult fail(int code) const {
    return {means_not_a_store(code) ? OpenStatus::NotAStore : OpenStatus::Unavailable, sqlite_message(db, code)};
  }

  /// Opens the file at `file`, creating it (owner-only) when missing; its folder exists.
  OpenResult open_file(const std::string& file) {
    // SQLite creates files with the process umask; create it ourselves so it starts owner-only.
    // Its journal files take the same permissions from it.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      return {OpenStatus::Unavailable, std::string("cannot open for writing: ") + std::strerror(errno)};
    }
    ::close(fd);
    const int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (code != SQLITE_OK) {
      OpenResult r{OpenStatus::Unavailable, sqlite_message(db, code)};
      close();
      return r;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
      close();
      return {OpenStatus::Unavailable, "the file is read-only"};
    }
    OpenResult r = configure(true);
    if (r.status != OpenStatus::Ok) {
      close();
    } else {
      sqlite3_busy_timeout(db, kFrameBusyTimeoutMs);
    }
    return r;
  }

  /// Keeps `value` for `key` until it is committed; a newer value replaces an older one.
  void keep(std::string_view key, std::int32_t value) {
    std::erase_if(pending, [key](const Pending& p) { return p.key == key; });
    pending.push_back({std::string(key), value});
  }

  [[nodiscard]] const Pending* pending_for(std::string_view key) const {
    auto it = std::find_if(pending.begin(), pending.end(), [key](const Pending& p) { return p.key == key; });
    return it == pending.end() ? nullptr : &*it;
  }

  /// Writes every pending value in one transaction, waiting at most `busy_ms` for a lock;
  /// SQLITE_OK, or the code that stopped it (nothing of it is then in the file).
  int commit(int busy_ms) {
    sqlite3_busy_timeout(db, busy_ms);
    int code = exec("BEGIN IMMEDIATE");
    sqlite3_busy_timeout(db, kFrameBusyTimeoutMs);
    if (code != SQLITE_OK) {
      return code;
    }
    for (const Pending& p : pending) {
      sqlite3_reset(set);
      assert(p.key.size() < static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
             "store keys are the game's own short names");
      sqlite3_bind_text(set, 1, p.key.data(), static_cast<int>(p.key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(set, 2, p.value);
      code = sqlite3_step(set);
      sqlite3_reset(set);
      if (code != SQLITE_DONE) {
        break;
      }
      code = SQLITE_OK;
    }
    if (code == SQLITE_OK) {
      // With synchronous FULL the log is synced before COMMIT returns.
      code = exec("COMMIT");
    }
    if (code != SQLITE_OK && sqlite3_get_autocommit(db) == 0) {
      exec("ROLLBACK");
    }
    return code;
  }

  void open_memory() {
    close();
    path.clear();
    label = "(memory)";
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        configure(false).status != OpenStatus::Ok) {
      // Only an allocation failure gets here; every call then answers with its default.
      close();
    }
  }
};

namespace {

/// Moves a file that is not a store out of the way, with its write-ahead log; gives the new name.
Result<std::string> set_aside(const std::string& file) {
  for (int n = 1; n < 10000; ++n) {
    std::string aside = file + ".corrupt-" + std::to_string(n);
    if (path_exists(aside)) {
      continue;
    }
    if (::rename(file.c_str(), aside.c_str()) != 0) {
      return fail(std::string("cannot rename it: ") + std::strerror(errno));
    }
    // A log left beside the old file would be replayed into the fresh one.
    const std::string wal = file + "-wal";
    if (path_exists(wal)) {
      (void)::rename(wal.c_str(), (aside + "-wal").c_str());
    }
    (void)::unlink((file + "-shm").c_str());
    return aside;
  }
  return fail("too many files set aside already");
}

/// What a warning says of a salvage read.
std::string salvage_summary(const StoreSalvage& salvage) {
  if (salvage.values.empty()) {
    return "nothing could be read back from it (" + (salvage.why.empty() ? "no values" : salvage.why) + ")";
  }
  std::string keys;
  for (const auto& [key, value] : salvage.values) {
    keys += (keys.empty() ? "" : ", ") + key;
  }
  std::string text = "carried over " + std::to_string(salvage.values.size()) + " value(s) read back from it (" +
                     clipped_for_log(keys) + ")";
  if (!salvage.why.empty()) {
    text += " before the read stopped (" + salvage.why + ")";
  }
  return text;
}

}  // namespace

KeyValueStore::KeyValueStore(World& world, std::string path) : world_(&world), impl_(std::make_unique<Impl>()) {
  if (path.empty()) {
    impl_->open_memory();
    return;
  }
  const std::string folder_path = parent_of(path);
  const Result<DataFolder> folder = prepare_data_folder(folder_path);
  if (folder.ok() && folder->open_to_everyone) {
    world_->log().warning("data folder '" + folder_path +
                          "' is writable by every user of this machine, so another user could replace the "
                          "stored progress; make it private (chmod 700)");
  }
  OpenResult r = folder.ok() ? impl_->open_file(path) : OpenResult{OpenStatus::Unavailable, folder.error().message};
  StoreSalvage salvage;
  if (r.status == OpenStatus::NotAStore) {
    const Result<std::string> moved = set_aside(path);
    if (!moved.ok()) {
      world_->log().warning("store file '" + path + "' is not a valid store (" + r.why + ") and " +
                            moved.error().message + "; values are kept in memory for this run only");
      impl_->open_memory();
      return;
    }
    const std::string& aside = moved.value();
    salvage = salvage_store_file(aside);
    world_->log().warning("store file '" + path + "' is not a valid store (" + r.why + "); kept it as '" + aside +
                          "' and started a fresh store; " + salvage_summary(salvage));
    r = impl_->open_file(path);
  }
  if (r.status != OpenStatus::Ok) {
    world_->log().warning("store file '" + path + "' cannot be opened (" + r.why +
                          "); values are kept in memory for this run only");
    impl_->open_memory();
  } else {
    impl_->path = std::move(path);
    impl_->label = impl_->path;
  }
  for (const auto& [key, value] : salvage.values) {
    impl_->keep(key, value);
  }
  commit_pending(kCommitBusyTimeoutMs);
}

KeyValueStore::~KeyValueStore() {
  if (impl_->pending.empty() || impl_->set == nullptr) {
    return;
  }
  if (commit_pending(kExitBusyTimeoutMs)) {
    return;
  }
  std::string lost;
  for (const auto& p : impl_->pending) {
    lost += (lost.empty() ? "" : ", ") + p.key + "=" + std::to_string(p.value);
  }
  world_->log().warning("store '" + impl_->label + "': " + std::to_string(impl_->pending.size()) +
                        " value(s) could not be written before closing and are lost: " + clipped_for_log(lost));
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(World& world, const std::string& data_dir) {
  std::string file = default_path(data_dir);
  if (file.empty()) {
    world.log().warning("no home directory for the store; values are kept in memory for this run only");
  }
  return std::make_unique<KeyValueStore>(world, std::move(file));
}

std::string KeyValueStore::default_path(const std::string& data_dir) {
  if (!data_dir.empty()) {
    return data_dir + "/" + kFileName;
  }
  // XDG says a relative value is invalid and is to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::string(xdg) + "/glidelane/" + kFileName;
  }
  const std::string home = home_directory();
  if (home.empty()) {
    return {};
  }
  return home + "/.local/share/glidelane/" + kFileName;
}

namespace {

void bind_key(sqlite3_stmt* stmt, std::string_view key) {
  assert(key.size() < static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
         "store keys are the game's own short names");
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool KeyValueStore::has_key(std::string_view key) const {
  if (impl_->pending_for(key) != nullptr) {
    return true;
  }
  if (impl_->has == nullptr) {
    return false;
  }
  sqlite3_stmt* stmt = impl_->has;
  sqlite3_reset(stmt);
  bind_key(stmt, key);
  const int code = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (code != SQLITE_ROW && code != SQLITE_DONE) {
    world_->log().warning("store '" + impl_->label + "': cannot read key '" + std::string(key) +
                          "': " + sqlite_message(impl_->db, code));
  }
  return code == SQLITE_ROW;
}

std::int32_t KeyValueStore::get_int(std::string_view key, std::int32_t default_value) const {
  if (const Impl::Pending* p = impl_->pending_for(key)) {
    return p->value;
  }
  if (impl_->get == nullptr) {
    return default_value;
  }
  sqlite3_stmt* stmt = impl_->get;
  sqlite3_reset(stmt);
  bind_key(stmt, key);
  const int code = sqlite3_step(stmt);
  std::int32_t result = default_value;
  if (code == SQLITE_ROW) {
    const sqlite3_int64 v = sqlite3_column_int64(stmt, 0);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
      world_->log().warning("store '" + impl_->label + "': key '" + std::string(key) + "' holds " + std::to_string(v) +
                            ", outside the 32-bit range; using " + std::to_string(default_value));
    } else {
      result = static_cast<std::int32_t>(v);
    }
  } else if (code != SQLITE_DONE) {
    world_->log().warning("store '" + impl_->label + "': cannot read key '" + std::string(key) +
                          "': " + sqlite_message(impl_->db, code));
  }
  sqlite3_reset(stmt);
  return result;
}

void KeyValueStore::set_int(std::string_view key, std::int32_t value) {
  impl_->keep(key, value);
  commit_pending(kCommitBusyTimeoutMs);
}

void KeyValueStore::tick() {
  if (!impl_->pending.empty()) {
    commit_pending(kCommitBusyTimeoutMs);
  }
}

std::size_t KeyValueStore::pending_count() const {
  return impl_->pending.size();
}

bool KeyValueStore::commit_pending(int busy_ms) {
  Impl& s = *impl_;
  if (s.pending.empty()) {
    return true;
  }
  if (s.set == nullptr) {
    return false;  // no database at all (out of memory): the values live in memory only
  }
  const int code = s.commit(busy_ms);
  if (code != SQLITE_OK) {
    if (!s.held_back) {
      s.held_back = true;
      const int primary = code & 0xff;
      const std::string what = primary == SQLITE_BUSY || primary == SQLITE_LOCKED
                                   ? "is locked by another program"
                                   : "cannot be written (" + sqlite_message(s.db, code) + ")";
      world_->log().warning("store '" + s.label + "' " + what +
                            "; values are kept in memory and written as soon as it can be");
    }
    return false;
  }
  const std::vector<Impl::Pending> committed = std::move(s.pending);
  s.pending.clear();
  if (s.held_back) {
    s.held_back = false;
    world_->log().info("store '" + s.label + "' is writable again; wrote the " + std::to_string(committed.size()) +
                       " value(s) kept in memory");
  }
  for (const Impl::Pending& p : committed) {
    world_->record("store", {{"key", p.key}, {"value", p.value}});
  }
  return true;
}

const std::string& KeyValueStore::path() const {
  return impl_->path;
}

bool KeyValueStore::persistent() const {
  return !impl_->path.empty();
}

}  // namespace glide::platform
