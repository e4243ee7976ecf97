#include "app/options.hpp"

#include <charconv>
#include <cmath>

namespace glide::app {

namespace {

template <class T>
bool parse_number(const std::string& text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    try {
      std::size_t used = 0;
      const double v = std::stod(text, &used);
      if (used != text.size() || !std::isfinite(v)) {
        return false;
      }
      out = static_cast<T>(v);
      return true;
    } catch (...) {
      return false;
    }
  } else {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
  }
}

/// An argument as an error line quotes it: control characters shown as '?' and a long one cut,
/// so the line stays one line.
std::string shown(const std::string& text) {
  constexpr std::size_t kLongest = 80;
  std::string out = text.substr(0, kLongest);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = '?';
    }
  }
  return text.size() > kLongest ? out + "..." : out;
}

}  // namespace

std::string usage() {
  return R"(Usage: glidelane [options]
  --headless              run without a window, at a fixed frame time
  --frames N              stop after N frames
  --scene N               start at build index N instead of 0 (the start-up scene)
  --frame-time S          fixed frame time in seconds (headless default 1/60; the window
                          runner uses it when given, and for screenshots)
  --input FILE            scripted input (a JSON list of steps)
  --trace FILE            write what the run did as JSON lines
  --data-dir DIR          where the saved progress lives (default: the user's data folder)
  --assets DIR            another copy of the assets folder
  --seed N                seed of the game's random generator (default 1)
  --screenshot FRAME:FILE write a PNG of the window at a frame (window runner; repeatable)
  --size WxH              window size in pixels (default 720x1280)
  --mouse-touch           the mouse produces touches (window runner)
  --ad-fill-delay S       seconds until an ad placement is ready (default 1)
  --ad-duration S         seconds an ad plays (default 5)
  --ad-result R           every ad ends with R: finished, skipped or failed
  --ad-no-fill            no ad ever becomes ready
  --ad-error TEXT         the ad service reports TEXT as an error when it starts
  --social-fail           the social network's start-up fails
  --social-hide FRAME     the social network hides the game at FRAME
  --social-show FRAME     and shows it again at FRAME
  --help                  this text
)";
}

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto number = [&](auto& out) {
      std::string v;
      if (!value(v)) {
        return false;
      }
      if (!parse_number(v, out)) {
        error = a + ": '" + shown(v) + "' is not a valid number";
        return false;
      }
      return true;
    };
    // A path given empty would quietly mean the default place; say so instead.
    auto path = [&](std::string& out) {
      if (!value(out)) {
        return false;
      }
      if (out.empty()) {
        error = a + ": expected a path, not an empty text";
        return false;
      }
      return true;
    };
    auto optional_frame = [&](std::optional<std::uint64_t>& out) {
      std::uint64_t n = 0;
      if (!number(n)) {
        return false;
      }
      out = n;
      return true;
    };
    bool ok = true;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      ok = optional_frame(o.frames);
    } else if (a == "--scene") {
      ok = number(o.scene);
      if (ok && (o.scene < 0 || o.scene > 99)) {
        error = "--scene: build indices run from 0 to 99";
        ok = false;
      }
    } else if (a == "--frame-time") {
      o.frame_time_given = true;
      ok = number(o.frame_time);
      if (ok && (o.frame_time <= 0.0 || o.frame_time > 1.0)) {
        error = "--frame-time: expected seconds in (0, 1]";
        ok = false;
      }
    } else if (a == "--input") {
      ok = path(o.input_file);
    } else if (a == "--trace") {
      ok = path(o.trace_file);
    } else if (a == "--data-dir") {
      ok = path(o.data_dir);
    } else if (a == "--assets") {
      ok = path(o.assets_dir);
    } else if (a == "--seed") {
      ok = number(o.seed);
    } else if (a == "--screenshot") {
      std::string v;
      ok = value(v);
      const auto colon = v.find(':');
      ScreenshotRequest s;
      if (ok && (colon == std::string::npos || colon + 1 >= v.size() || !parse_number(v.substr(0, colon), s.frame))) {
        error = "--screenshot: expected FRAME:FILE";
        ok = false;
      } else if (ok) {
        s.file = v.substr(colon + 1);
        o.screenshots.push_back(s);
      }
    } else if (a == "--size") {
      std::string v;
      ok = value(v);
      const auto x = v.find('x');
      if (ok && (x == std::string::npos || !parse_number(v.substr(0, x), o.width) ||
                 !parse_number(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64 || o.width > 8192 ||
                 o.height > 8192)) {
        error = "--size: expected WxH between 64 and 8192";
        ok = false;
      }
    } else if (a == "--mouse-touch") {
      o.mouse_touch = true;
    } else if (a == "--ad-fill-delay") {
      ok = number(o.ad_fill_delay) && o.ad_fill_delay >= 0.0;
      if (!ok && error.empty()) {
        error = "--ad-fill-delay: expected seconds, 0 or more";
      }
    } else if (a == "--ad-duration") {
      ok = number(o.ad_duration) && o.ad_duration > 0.0;
      if (!ok && error.empty()) {
        error = "--ad-duration: expected seconds, more than 0";
      }
    } else if (a == "--ad-result") {
      ok = value(o.ad_result);
      if (ok && o.ad_result != "finished" && o.ad_result != "skipped" && o.ad_result != "failed") {
        error = "--ad-result: expected finished, skipped or failed";
        ok = false;
      }
    } else if (a == "--ad-no-fill") {
      o.ad_no_fill = true;
    } else if (a == "--ad-error") {
      ok = value(o.ad_error);
    } else if (a == "--social-fail") {
      o.social_fail = true;
    } else if (a == "--social-hide") {
      ok = optional_frame(o.social_hide_frame);
    } else if (a == "--social-show") {
      ok = optional_frame(o.social_show_frame);
    } else {
      error = "unknown option '" + shown(a) + "' (see --help)";
      ok = false;
    }
    if (!ok) {
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace glide::app
