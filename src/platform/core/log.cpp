/*
 * Keeps written lines in memory and copies them to standard error, unless quiet, and to the
 * world's trace while tracing is on; a helper shortens long text for quoting.
 */
#include "platform/core/log.hpp"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/core/world.hpp"

namespace glide::platform {

void Log::write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  const char* name = level == LogLevel::Info ? "info" : "warning";
  if (!quiet_) {
    std::cerr << '[' << name << "] " << text << '\n';
  }
  if (world_->tracing()) {
    world_->record("log", {{"level", name}, {"text", text}});
  }
}

std::string clipped_for_log(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    return std::string(text);
  }
  // text[end] stays in bounds because limit < text.size() here. With limit 200 and a two-byte
  // character at bytes 199 and 200, end drops to 199 and the character is left out whole.
  std::size_t end = limit;
  // Back off UTF-8 continuation bytes, so the cut never splits a character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) {
    --end;
  }
  return std::string(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}

int Log::count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace glide::platform
