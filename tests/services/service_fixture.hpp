#pragma once
// What the service tests share: a recorder of the trace, and small scenes that carry service
// components.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "../level/level_fixture.hpp"

namespace glide::testing {

/// Keeps every trace line of a world, for asserting on the calls the services made.
class TraceRecorder {
 public:
  /// Starts recording `world`'s trace (replacing any listener).
  void attach(platform::World& world) {
    world.trace().set_listener([this](const nlohmann::json& line) { lines_.push_back(line); });
  }
  void clear() { lines_.clear(); }
  [[nodiscard]] const std::vector<nlohmann::json>& lines() const { return lines_; }

  /// The lines of one event, in order.
  [[nodiscard]] std::vector<nlohmann::json> of(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : lines_) {
      if (line["event"] == event) {
        out.push_back(line);
      }
    }
    return out;
  }
  /// The "call" of every line of `event`, in order ("ads": "initialize", "load", "show", ...).
  [[nodiscard]] std::vector<std::string> calls(const std::string& event) const {
    std::vector<std::string> out;
    for (const auto& line : of(event)) {
      out.push_back(line.value("call", std::string()));
    }
    return out;
  }
  /// How many lines of `event` have this call (and this placement, when one is given).
  [[nodiscard]] int count(const std::string& event, const std::string& call, const std::string& placement = {}) const {
    int n = 0;
    for (const auto& line : of(event)) {
      if (line.value("call", std::string()) == call &&
          (placement.empty() || line.value("placement", std::string()) == placement)) {
        ++n;
      }
    }
    return n;
  }
  /// Values written to `key` of the store, in order.
  [[nodiscard]] std::vector<int> writes(const std::string& key) const {
    std::vector<int> out;
    for (const auto& line : of("store")) {
      if (line["key"] == key) {
        out.push_back(line["value"].get<int>());
      }
    }
    return out;
  }
  /// Build indices of the scenes loaded, in order.
  [[nodiscard]] std::vector<int> scenes() const {
    std::vector<int> out;
    for (const auto& line : of("scene")) {
      out.push_back(line["index"].get<int>());
    }
    return out;
  }

 private:
  std::vector<nlohmann::json> lines_;
};

/// A scene with one object that carries the given components (a JSON list of component objects).
inline std::string object_scene(const std::string& object, const std::string& components) {
  return R"({"objects": [{"name": ")" + object + R"(", "components": )" + components + "}]}";
}

/// An ads controller on the object `object`.
inline std::string ads_scene(bool testing = false, const std::string& object = "Ads") {
  return object_scene(object,
                      std::string(R"([{"type": "AdsController", "testing": )") + (testing ? "true" : "false") + "}]");
}

}  // namespace glide::testing
