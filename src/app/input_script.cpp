/*
 * Turns a JSON list of steps into checked InputStep values and plays them into the input state
 * frame by frame. Parsing stops at the first bad step and returns no partial script. Playback
 * keeps a cursor into the list: a step waits until the one before it has run, and several due
 * steps can run in one frame. Calls to apply need rising frame numbers and the same growing log,
 * because the cursor, the log position and a tap's pending release carry over between them.
 */
#include "app/input_script.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "platform/core/json_text.hpp"

namespace glide::app {

using platform::InputState;
using platform::Touch;
using platform::TouchPhase;

namespace {

/// Frame numbers and counts a script may give: over 19 days of frames at 60 per second. Past it
/// a count would wrap when added to the frame it counts from.
constexpr std::uint64_t kMaxFrame = 100'000'000;
/// Viewport positions a step may name: the screen is 0 to 1; a little past its edges is allowed.
constexpr double kMaxViewport = 10.0;
/// Touch movement in pixels.
constexpr double kMaxDelta = 1e5;

// Leaves the output untouched unless both numbers are within the limit, ends included: with a
// limit of 10, [10, -10] passes and [10.5, 0] does not.
bool read_vec2(const nlohmann::json& v, double limit, glm::vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    return false;
  }
  const double x = v[0].get<double>();
  const double y = v[1].get<double>();
  if (!(std::abs(x) <= limit && std::abs(y) <= limit)) {
    return false;
  }
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

// The JSON library keeps 5 as an unsigned number, -1 as a signed one and 5.0 as a float, so only
// the first is taken.
bool read_frame(const nlohmann::json& v, std::uint64_t& out) {
  if (!v.is_number_unsigned() || v.get<std::uint64_t>() > kMaxFrame) {
    return false;
  }
  out = v.get<std::uint64_t>();
  return true;
}

/// The first key of `obj` that is not in `known`, or "".
std::string unknown_key(const nlohmann::json& obj, std::initializer_list<std::string_view> known) {
  // The library's default object keeps its keys sorted, so of several unknown keys the
  // alphabetically first is named, not the first one written.
  for (const auto& [key, value] : obj.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      return key;
    }
  }
  return {};
}

std::optional<TouchPhase> phase_named(const std::string& s) {
  static const std::pair<const char*, TouchPhase> kPhases[] = {{"began", TouchPhase::Began},
                                                               {"moved", TouchPhase::Moved},
                                                               {"stationary", TouchPhase::Stationary},
                                                               {"ended", TouchPhase::Ended},
                                                               {"cancelled", TouchPhase::Cancelled}};
  for (const auto& [name, phase] : kPhases) {
    if (s == name) {
      return phase;
    }
  }
  return std::nullopt;
}

}  // namespace

platform::Result<InputScript> InputScript::parse(const std::string& text) {
  platform::Result<nlohmann::json> read = platform::parse_json_text(text);
  if (!read.ok()) {
    return platform::fail("input script: not JSON: " + read.error().message);
  }
  const nlohmann::json& doc = read.value();
  if (!doc.is_array()) {
    return platform::fail("input script: expected a list of steps");
  }
  const std::string frame_range = "from 0 to " + std::to_string(kMaxFrame);
  const std::string bad_frame = "\"frame\" must be a frame number " + frame_range;
  const std::string bad_frames = "\"frames\" must be a number of frames " + frame_range;
  InputScript script;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const auto& s = doc[i];
    const std::string where = "input script, step " + std::to_string(i + 1) + ": ";
    if (!s.is_object()) {
      return platform::fail(where + "expected an object");
    }
    if (std::string key = unknown_key(s, {"frame", "after", "frames", "press", "drag", "release", "touch", "tap"});
        !key.empty()) {
      return platform::fail(where + "unknown key '" + platform::printable(key) + "'");
    }
    InputStep step;
    if (s.contains("frame") && s.contains("after")) {
      return platform::fail(where + "\"frame\" and \"after\" together; a step runs at one or the other");
    }
    if (s.contains("frame")) {
      std::uint64_t frame = 0;
      if (!read_frame(s["frame"], frame)) {
        return platform::fail(where + bad_frame);
      }
      if (s.contains("frames")) {
        return platform::fail(where + "\"frames\" counts from an \"after\" line; a step at a \"frame\" takes none");
      }
      step.frame = frame;
    } else if (s.contains("after")) {
      if (!s["after"].is_string()) {
        return platform::fail(where + "\"after\" takes a log text");
      }
      // A missing "frames" stays 0, which makes the step due in the same apply call that finds its
      // line.
      if (s.contains("frames") && !read_frame(s["frames"], step.frames)) {
        return platform::fail(where + bad_frames);
      }
      step.after = s["after"].get<std::string>();
    } else {
      return platform::fail(where + "needs \"frame\" or \"after\"");
    }
    // Each action key is read on its own and counted, rather than chained with else, so that a
    // step with both "press" and "release" reaches 2 and is refused below, as is a step with none.
    int actions = 0;
    if (s.contains("press")) {
      ++actions;
      step.action = InputStep::Action::Press;
      if (!read_vec2(s["press"], kMaxViewport, step.position)) {
        return platform::fail(where + "\"press\" takes [x, y] in viewport units, each from -10 to 10");
      }
    }
    if (s.contains("drag")) {
      ++actions;
      step.action = InputStep::Action::Drag;
      if (!read_vec2(s["drag"], kMaxViewport, step.position)) {
        return platform::fail(where + "\"drag\" takes [x, y] in viewport units, each from -10 to 10");
      }
    }
    if (s.contains("release")) {
      ++actions;
      step.action = InputStep::Action::Release;
      if (!s["release"].is_boolean() || !s["release"].get<bool>()) {
        return platform::fail(where + "\"release\" takes true");
      }
    }
    if (s.contains("touch")) {
      ++actions;
      step.action = InputStep::Action::Touch;
      const auto& t = s["touch"];
      if (t.is_object()) {
        if (std::string key = unknown_key(t, {"phase", "pos", "delta"}); !key.empty()) {
          return platform::fail(where + "unknown key 'touch." + platform::printable(key) + "'");
        }
      }
      // Stays empty for a non-object, a missing phase or an unknown one, so the single check below
      // covers them all. That check tests the phase first and looks for each key before reading
      // it, since reading an absent key of a const JSON value is not allowed. A missing delta
      // stays zero.
      std::optional<TouchPhase> phase;
      if (t.is_object() && t.contains("phase") && t["phase"].is_string()) {
        phase = phase_named(t["phase"].get<std::string>());
      }
      if (!phase || !t.contains("pos") || !read_vec2(t["pos"], kMaxViewport, step.position) ||
          (t.contains("delta") && !read_vec2(t["delta"], kMaxDelta, step.delta))) {
        return platform::fail(where +
                              "\"touch\" takes {\"phase\": began|moved|stationary|ended|cancelled, \"pos\": [x, y], "
                              "\"delta\": [dx, dy]} (positions from -10 to 10, delta pixels from -100000 to 100000)");
      }
      step.phase = *phase;
    }
    if (s.contains("tap")) {
      ++actions;
      step.action = InputStep::Action::Tap;
      if (!s["tap"].is_string()) {
        return platform::fail(where + "\"tap\" takes the name of a UI object");
      }
      step.target = s["tap"].get<std::string>();
    }
    if (actions != 1) {
      return platform::fail(where + "needs exactly one of press, drag, release, touch, tap");
    }
    script.steps_.push_back(step);
  }
  return script;
}

platform::Result<InputScript> InputScript::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    return platform::fail("input script " + platform::printable(path, 1000) + ": cannot be read");
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  platform::Result<InputScript> script = parse(buffer.str());
  if (!script.ok()) {
    // The parser's line says what and which step; this names the file before it.
    return platform::fail(platform::printable(path, 1000) + ": " + script.error().message);
  }
  return script;
}

void InputScript::apply(std::uint64_t frame, const std::vector<platform::LogLine>& log, InputState& input,
                        const Locator& locate) {
  const glm::vec2 screen(input.screen_size());
  // Ends the tap of an earlier frame: a tap at frame 10 is released at 11. This comes before the
  // steps, so a press due in the same frame starts after the old one has ended.
  if (release_pending_ && release_pending_frame_ && frame >= *release_pending_frame_) {
    input.release();
    release_pending_ = false;
  }
  while (next_ < steps_.size()) {
    const InputStep& step = steps_[next_];
    // A step whose frame has already passed runs at once: with steps at frames 50 and 20 in that
    // order, both run at 50.
    if (step.frame) {
      if (frame < *step.frame) {
        return;
      }
    } else {
      // The log is searched until the line turns up; later calls only wait for the frame worked
      // out here. If the line is found while preparing frame 11, it counts as written in frame 10,
      // so "frames": 5 gives frame 15. Counts of 0 and 1 both run at 11, the first frame still
      // open to input.
      if (!due_) {
        for (; log_seen_ < log.size(); ++log_seen_) {
          if (log[log_seen_].text == step.after) {
            // The line was written during the frame before this one.
            due_ = frame - 1 + step.frames;
            ++log_seen_;
            break;
          }
        }
        if (!due_) {
          return;
        }
      }
      if (frame < *due_) {
        return;
      }
    }
    switch (step.action) {
      case InputStep::Action::Press:
        input.move_pointer(step.position * screen);
        input.press();
        break;
      case InputStep::Action::Drag:
        input.move_pointer(step.position * screen);
        break;
      case InputStep::Action::Release:
        input.release();
        break;
      case InputStep::Action::Touch: {
        Touch t;
        t.finger_id = 0;
        t.phase = step.phase;
        t.position = step.position * screen;
        t.delta = step.delta;
        // Only the first touch is replaced; others already in the list are kept.
        std::vector<Touch> touches = input.touches();
        if (touches.empty()) {
          touches.push_back(t);
        } else {
          touches[0] = t;
        }
        input.set_touches(std::move(touches));
        break;
      }
      case InputStep::Action::Tap:
        // The object is looked up now, not at parse time, so the tap lands where it is in this
        // frame. A tap that finds nothing is still used up; it is not tried again later.
        if (auto at = locate ? locate(step.target) : std::nullopt) {
          input.move_pointer(*at);
          input.press();
          release_pending_ = true;
          release_pending_frame_ = frame + 1;
        } else {
          // Not a malformed script (the object may just be hidden now), but worth saying.
          std::cerr << "glidelane: input script, step " << next_ + 1 << ": no UI object '"
                    << platform::printable(step.target) << "' on screen at frame " << frame << " to tap\n";
        }
        break;
    }
    // Each step starts its own search. If lines "A" and "B" are both logged in frame 10 and the
    // step after "A" runs at 11, a following step after "B" needs a new "B".
    ++next_;
    due_.reset();
    // Lines before this step never satisfy a later "after".
    log_seen_ = log.size();
  }
}

}  // namespace glide::app
