#include "platform/store/store_salvage.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <limits>

namespace glide::platform {

namespace {

// Virtual machine steps a salvage read may take, far more than a few thousand rows need; a file
// built to keep the reader busy is given up on instead.
constexpr int kProgressEvery = 1000;
constexpr int kMaxProgressCalls = 10000;

int stop_when_over_budget(void* calls) {
  int& n = *static_cast<int*>(calls);
  return ++n > kMaxProgressCalls ? 1 : 0;
}

std::string message_of(sqlite3* db, int code) {
  return db != nullptr && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

/// What the file's schema says "kv" is ("table", "view", ...), empty when nothing is.
std::string kind_of_kv(sqlite3* db, int& code) {
  sqlite3_stmt* stmt = nullptr;
  std::string kind;
  code = sqlite3_prepare_v2(db, "SELECT type FROM sqlite_schema WHERE name = 'kv'", -1, &stmt, nullptr);
  if (code == SQLITE_OK) {
    code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      kind = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    code = code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
  }
  sqlite3_finalize(stmt);
  return kind;
}

}  // namespace

StoreSalvage salvage_store_file(const std::string& file) {
  StoreSalvage result;
  sqlite3* db = nullptr;
  const bool had_shm = ::access((file + "-shm").c_str(), F_OK) == 0;
  int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (code != SQLITE_OK) {
    result.why = message_of(db, code);
    sqlite3_close_v2(db);
    return result;
  }
  // Nothing in the file gets to run code of its own: no triggers or views with side effects.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  int progress_calls = 0;
  sqlite3_progress_handler(db, kProgressEvery, &stop_when_over_budget, &progress_calls);

  sqlite3_stmt* stmt = nullptr;
  const std::string kind = kind_of_kv(db, code);
  if (code == SQLITE_OK && kind != "table") {
    result.why = kind.empty() ? "it has no table 'kv'" : "its 'kv' is a " + kind + ", not a table";
    code = SQLITE_DONE;
  } else if (code == SQLITE_OK) {
    code = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr);
  }
  if (code != SQLITE_OK) {
    if (result.why.empty()) {
      result.why = message_of(db, code);
    }
  } else {
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (result.values.size() >= kMaxSalvagedValues) {
        result.why = "more than " + std::to_string(kMaxSalvagedValues) + " rows";
        break;
      }
      if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) {
        continue;
      }
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        continue;
      }
      const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
      const int size = sqlite3_column_bytes(stmt, 0);
      result.values.emplace_back(std::string(text != nullptr ? text : "", static_cast<std::size_t>(size)),
                                 static_cast<std::int32_t>(v));
    }
    if (code != SQLITE_DONE && result.why.empty()) {
      result.why = code == SQLITE_INTERRUPT ? "it takes too long to read" : message_of(db, code);
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  // A read-only open of a file with a write-ahead log makes its shared-memory file; it is ours.
  if (!had_shm) {
    (void)::unlink((file + "-shm").c_str());
  }
  return result;
}

}  // namespace glide::platform
