#pragma once
// JSON-lines record of what a run did, for tests and tools that look at a run from outside.

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/result.hpp"

namespace glide::platform {

/// Writes one JSON object per event, each stamped with the frame number and the event name.
class Trace {
 public:
  /// A trace that keeps events only for listeners (no file).
  Trace() = default;
  /// A trace that also writes to the file at `path`, emptied first.
  static Result<std::unique_ptr<Trace>> open(const std::string& path);

  /// Records one event; `fields` is an object whose keys are added to the line.
  void record(std::uint64_t frame, const std::string& event, nlohmann::json fields);
  /// Whether a recorded line goes anywhere (a file or a listener); while not, callers may skip
  /// building the line at all.
  [[nodiscard]] bool active() const { return file_.is_open() || static_cast<bool>(listener_); }
  /// Called for every recorded line (tests and the scripted input watch the log this way).
  void set_listener(std::function<void(const nlohmann::json&)> listener) { listener_ = std::move(listener); }

 private:
  std::ofstream file_;
  std::function<void(const nlohmann::json&)> listener_;
};

}  // namespace glide::platform
