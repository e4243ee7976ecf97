#include "platform/core/log.hpp"

#include <algorithm>
#include <iostream>

#include "platform/core/world.hpp"

namespace glide::platform {

void Log::write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  const char* name = level == LogLevel::Info ? "info" : "warning";
  if (!quiet_) {
    std::cerr << '[' << name << "] " << text << '\n';
  }
  world_->record("log", {{"level", name}, {"text", text}});
}

int Log::count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace glide::platform
