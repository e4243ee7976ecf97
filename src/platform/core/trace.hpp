#pragma once
// JSON-lines record of what a run did, for tests and tools that look at a run from outside.

#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace glide::platform {

/// Writes one JSON object per event, each stamped with the frame number and the event name.
class Trace {
 public:
  /// A trace that keeps events only for listeners (no file).
  Trace() = default;
  /// Opens `path` for writing; ok() tells whether that worked.
  explicit Trace(const std::string& path);

  [[nodiscard]] bool ok() const { return !file_requested_ || file_.is_open(); }
  /// Records one event; `fields` is an object whose keys are added to the line.
  void record(std::uint64_t frame, const std::string& event, nlohmann::json fields);
  /// Called for every recorded line (tests and the scripted input watch the log this way).
  void set_listener(std::function<void(const nlohmann::json&)> listener) { listener_ = std::move(listener); }

 private:
  bool file_requested_ = false;
  std::ofstream file_;
  std::function<void(const nlohmann::json&)> listener_;
};

}  // namespace glide::platform
