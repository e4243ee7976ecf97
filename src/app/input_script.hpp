#pragma once
// Scripted input for reproducible runs: a JSON list of steps, each at a frame or a number of
// frames after a log line.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/result.hpp"
#include "platform/input/input_state.hpp"

namespace glide::app {

/// One step of a script.
struct InputStep {
  enum class Action { Press, Drag, Release, Touch, Tap };
  std::optional<std::uint64_t> frame;  ///< runs at this frame
  std::string after;                   ///< or this many `frames` after the first log line with this text
  std::uint64_t frames = 0;
  Action action = Action::Press;
  glm::vec2 position{0.0F};  ///< viewport position (press, drag, touch)
  glm::vec2 delta{0.0F};     ///< touch: pixels moved
  platform::TouchPhase phase = platform::TouchPhase::Moved;
  std::string target;  ///< tap: UI object name
};

/// Plays a script into the input state, frame by frame.
class InputScript {
 public:
  /// Finds the centre of a named UI object in pixels; null when it is not on screen.
  using Locator = std::function<std::optional<glm::vec2>(const std::string& name)>;

  /// Parses a script; a failure names the step.
  static platform::Result<InputScript> parse(const std::string& text);
  /// Reads and parses a file; a failure names the file, then the step.
  static platform::Result<InputScript> load(const std::string& path);

  /// Applies the steps due at `frame` (about to run); `log` is the log so far.
  void apply(std::uint64_t frame, const std::vector<platform::LogLine>& log, platform::InputState& input,
             const Locator& locate);
  /// Whether every step has run.
  [[nodiscard]] bool done() const { return next_ >= steps_.size() && !release_pending_; }
  [[nodiscard]] const std::vector<InputStep>& steps() const { return steps_; }

 private:
  std::vector<InputStep> steps_;
  std::size_t next_ = 0;
  std::size_t log_seen_ = 0;          ///< log lines already looked at for the current step
  std::optional<std::uint64_t> due_;  ///< frame of the current "after" step, once its line came
  std::optional<std::uint64_t> release_pending_frame_;
  bool release_pending_ = false;
};

}  // namespace glide::app
