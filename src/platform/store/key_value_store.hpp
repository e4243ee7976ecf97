#pragma once
// The device's persistent integer key-value store: what the game remembers between runs
// (the level reached, whether advertising was activated, ...).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/world.hpp"

namespace glide::platform {

/// Persistent store of 32-bit integers by text key, one file per device user.
///
/// A write is committed to disk within `set_int` when the file is free, so a process killed
/// right after keeps it. When another program holds the file's write lock, the value is kept in
/// memory (reads return it) and committed by a later `tick()` (the frame loop calls it every
/// frame) or when the store closes; the store never waits for the lock inside a frame. A value
/// is traced ("store") when it is committed, not when it is asked for.
///
/// A file that is not a valid store is moved aside (`<file>.corrupt-<n>`) and what can still
/// be read of its table is carried over into the fresh store that replaces it; a store that cannot
/// be opened at all falls back to memory for this run. Each is reported as a warning that names
/// the file; none stops the game. The folder is created private to the user; an existing one
/// that every user may write in is reported.
class KeyValueStore final : public System {
 public:
  /// Name of the store file inside its data directory.
  static constexpr const char* kFileName = "store.db";

  /// Opens (or creates) the store file at `path`; an empty path means a store in memory only.
  /// Warnings go to `world`'s log and every committed write to its trace.
  KeyValueStore(World& world, std::string path);
  /// Commits what is still kept in memory, waiting a moment for a lock; reports what is lost.
  ~KeyValueStore() override;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  KeyValueStore(KeyValueStore&&) = delete;
  KeyValueStore& operator=(KeyValueStore&&) = delete;

  /// Where the store lives: `data_dir`/store.db when a directory is given (the runner's
  /// --data-dir), else the user's data directory ($XDG_DATA_HOME, or ~/.local/share) +
  /// "/glidelane/store.db". Empty when no home directory can be found.
  [[nodiscard]] static std::string default_path(const std::string& data_dir = {});
  /// The store at `default_path(data_dir)`, with a warning when there is no place for it.
  [[nodiscard]] static std::unique_ptr<KeyValueStore> open(World& world, const std::string& data_dir = {});

  /// Whether a value is stored under `key`.
  [[nodiscard]] bool has_key(std::string_view key) const;
  /// The value under `key`, or `default_value` when there is none.
  [[nodiscard]] std::int32_t get_int(std::string_view key, std::int32_t default_value = 0) const;
  /// Stores `value` under `key`: committed (and traced) at once when the file is free, else kept
  /// in memory until a later tick() commits it. Never waits for another program's lock.
  void set_int(std::string_view key, std::int32_t value);
  /// Tries once more to commit the values kept in memory, without waiting (once per frame).
  void tick();
  /// Values kept in memory that are not in the file yet.
  [[nodiscard]] std::size_t pending_count() const;

  /// The file this store writes to; empty while it runs in memory.
  [[nodiscard]] const std::string& path() const;
  /// False when the store runs in memory (no path, or the file could not be opened).
  [[nodiscard]] bool persistent() const;

 private:
  struct Impl;
  /// Commits every value kept in memory in one transaction, waiting at most `busy_ms` for a
  /// lock, and traces them; false when the file would not take them (they stay kept, with one
  /// warning until a commit works again).
  bool commit_pending(int busy_ms);
  World* world_ = nullptr;
  std::unique_ptr<Impl> impl_;
};

}  // namespace glide::platform
