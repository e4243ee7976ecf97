#include "platform/core/trace.hpp"

#include <nlohmann/json.hpp>

namespace glide::platform {

Result<std::unique_ptr<Trace>> Trace::open(const std::string& path) {
  auto trace = std::make_unique<Trace>();
  trace->file_.open(path, std::ios::out | std::ios::trunc);
  if (!trace->file_.is_open()) {
    return fail("cannot write the trace file " + path);
  }
  return trace;
}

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
