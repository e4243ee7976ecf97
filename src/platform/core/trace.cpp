#include "platform/core/trace.hpp"

#include <nlohmann/json.hpp>

namespace glide::platform {

Trace::Trace(const std::string& path) : file_requested_(true), file_(path, std::ios::out | std::ios::trunc) {}

void Trace::record(std::uint64_t frame, const std::string& event, nlohmann::json fields) {
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = frame;
  line["event"] = event;
  for (auto& [key, value] : fields.items()) {
    line[key] = value;
  }
  if (file_.is_open()) {
    // Invalid UTF-8 from outside (a URL, a key) must not take the trace down: replace it.
    file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file_.flush();
  }
  if (listener_) {
    listener_(line);
  }
}

}  // namespace glide::platform
