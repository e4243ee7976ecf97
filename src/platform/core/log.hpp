#pragma once
// The engine's log: information and warning lines, to standard error and the trace.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glide::platform {

class World;

/// Severity of a log line.
enum class LogLevel { Info, Warning };

/// One line as it was written.
struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

/// Longest piece of outside text (an address, a key) that a log line quotes whole.
inline constexpr std::size_t kLogQuoteLimit = 200;

/// `text` as a log line quotes it: whole when short, else its start (cut on a character
/// boundary) and how long it was, so that a huge value cannot flood the log.
[[nodiscard]] std::string clipped_for_log(std::string_view text, std::size_t limit = kLogQuoteLimit);

/// Log of one world; keeps the lines of the run so tests can read them back.
class Log {
 public:
  static constexpr std::size_t kReservedLines = 512;
  /// Room for a whole level's lines is kept from the start, so writing one seldom allocates.
  explicit Log(World& world) : world_(&world) { lines_.reserve(kReservedLines); }
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void write(LogLevel level, std::string_view text);
  /// Every line written so far.
  [[nodiscard]] const std::vector<LogLine>& lines() const { return lines_; }
  /// How many lines equal `text` exactly.
  [[nodiscard]] int count(std::string_view text) const;
  /// Standard error gets nothing while quiet (tests).
  void set_quiet(bool quiet) { quiet_ = quiet; }

 private:
  World* world_ = nullptr;
  std::vector<LogLine> lines_;
  bool quiet_ = false;
};

}  // namespace glide::platform
