#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>


namespace glide::app {

namespace {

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

/// Reads a number the one way every option takes it: decimal, the whole text, finite.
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

/// A value as CLI11's own conversion reads it back exactly. It reads integers in any base (so
/// "010" would be eight) and floats through long double; decimal integers and hexadecimal
/// floats come through unchanged.
template <class T>
std::string exact_text(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    std::array<char, 64> buffer{};
    const double magnitude = std::abs(static_cast<double>(value));
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::hex);
    (void)ec;  // 64 bytes hold any double
    return (std::signbit(value) ? "-0x" : "0x") + std::string(buffer.data(), end);
  } else {
    return std::to_string(value);
  }
}

/// The check of a number option: the text must read as a T that `allowed` accepts, else the
/// option's error says `why_not`. A value that passes is handed on in a form CLI11 reads exactly.
template <class T>
CLI::Validator number(std::string why_not = {}, std::function<bool(T)> allowed = {}) {
  return {[why_not = std::move(why_not), allowed = std::move(allowed)](std::string& text) -> std::string {
            T value{};
            if (!parse_number(text, value)) {
              return "'" + shown(text) + "' is not a valid number";
            }
            if (allowed && !allowed(value)) {
              return why_not;
            }
            text = exact_text(value);
            return {};
          },
          ""};
}

/// The check of a path option: a path given empty would quietly mean the default place.
CLI::Validator path() {
  return {
      [](const std::string& text) -> std::string { return text.empty() ? "expected a path, not an empty text" : ""; },
      ""};
}

/// The check of an option whose text `read` must understand.
template <class Reader>
CLI::Validator readable(Reader read, std::string why_not) {
  return {[read = std::move(read), why_not = std::move(why_not)](const std::string& text) -> std::string {
            return read(text) ? "" : why_not;
          },
          ""};
}

std::optional<glm::ivec2> read_size(const std::string& text) {
  constexpr int kSmallest = 64;
  constexpr int kLargest = 8192;
  const auto x = text.find('x');
  glm::ivec2 size{0};
  if (x == std::string::npos || !parse_number(text.substr(0, x), size.x) || !parse_number(text.substr(x + 1), size.y) ||
      size.x < kSmallest || size.y < kSmallest || size.x > kLargest || size.y > kLargest) {
    return std::nullopt;
  }
  return size;
}

std::optional<ScreenshotRequest> read_screenshot(const std::string& text) {
  const auto colon = text.find(':');
  ScreenshotRequest shot;
  if (colon == std::string::npos || colon + 1 >= text.size() || !parse_number(text.substr(0, colon), shot.frame)) {
    return std::nullopt;
  }
  shot.file = text.substr(colon + 1);
  return shot;
}

/// --help as the game has always printed it: one line an option, its value's name beside it,
/// descriptions in one column.
class HelpFormatter final : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string /*name*/, CLI::AppFormatMode /*mode*/) const override {
    constexpr std::size_t kNameColumn = 23;
    std::string out = "Usage: " + app->get_name() + " [options]\n";
    for (const CLI::Option* option : app->get_options()) {
      std::string name = option->get_name();
      if (!option->get_type_name().empty()) {
        name += " " + option->get_type_name();
      }
      name.resize(std::max(name.size(), kNameColumn), ' ');
      std::string description = option->get_description();
      for (std::size_t at = description.find('\n'); at != std::string::npos; at = description.find('\n', at + 1)) {
        description.insert(at + 1, kNameColumn + 3, ' ');
      }
      out.append("  ").append(name).append(" ").append(description).append("\n");
    }
    return out;
  }
};

/// Declares every option once, with its value's name, its check and its help text, bound to the
/// field it fills.
void declare(CLI::App& cli, Options& o) {
  cli.set_help_flag();  // --help is an option like the others, listed last
  cli.formatter(std::make_shared<HelpFormatter>());
  // Given twice, an option takes the last value; every value given is checked.
  cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  platform::EngineOptions& engine = o.engine;
  platform::AdServiceOptions& ads = engine.sdk.ads;
  platform::SocialSdkOptions& social = engine.sdk.social;

  cli.add_flag("--headless", o.headless, "run without a window, at a fixed frame time");
  cli.add_option("--frames", o.frames, "stop after N frames")->type_name("N")->transform(number<std::uint64_t>());
  cli.add_option("--scene", o.scene, "start at build index N instead of 0 (the start-up scene)")
      ->type_name("N")
      ->transform(number<int>("build indices run from 0 to 99", [](int n) { return n >= 0 && n <= 99; }));
  cli.add_option("--frame-time", o.frame_time,
                 "fixed frame time in seconds (headless default 1/60; the window\n"
                 "runner uses it when given, and for screenshots)")
      ->type_name("S")
      ->transform(number<double>("expected seconds in (0, 1]", [](double s) { return s > 0.0 && s <= 1.0; }));
  cli.add_option("--input", o.input_file, "scripted input (a JSON list of steps)")->type_name("FILE")->check(path());
  cli.add_option("--trace", engine.trace_file, "write what the run did as JSON lines")
      ->type_name("FILE")
      ->check(path());
  cli.add_option("--data-dir", engine.data_dir, "where the saved progress lives (default: the user's data folder)")
      ->type_name("DIR")
      ->check(path());
  cli.add_option("--assets", engine.assets, "another copy of the assets folder")->type_name("DIR")->check(path());
  cli.add_option("--seed", engine.seed, "seed of the game's random generator (default 1)")
      ->type_name("N")
      ->transform(number<std::uint64_t>());
  cli.add_option("--screenshot", "write a PNG of the window at a frame (window runner; repeatable)")
      ->type_name("FRAME:FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->check(readable(read_screenshot, "expected FRAME:FILE"))
      ->each([&o](const std::string& text) { o.screenshots.push_back(*read_screenshot(text)); });
  cli.add_option("--size", "window size in pixels (default 720x1280)")
      ->type_name("WxH")
      ->check(readable(read_size, "expected WxH between 64 and 8192"))
      ->each([&engine](const std::string& text) { engine.screen = *read_size(text); });
  cli.add_flag("--mouse-touch", o.mouse_touch, "the mouse produces touches (window runner)");
  cli.add_option("--ad-fill-delay", ads.fill_delay, "seconds until an ad placement is ready (default 1)")
      ->type_name("S")
      ->transform(number<double>("expected seconds, 0 or more", [](double s) { return s >= 0.0; }));
  cli.add_option("--ad-duration", ads.duration, "seconds an ad plays (default 5)")
      ->type_name("S")
      ->transform(number<double>("expected seconds, more than 0", [](double s) { return s > 0.0; }));
  cli.add_option("--ad-result", "every ad ends with R: finished, skipped or failed")
      ->type_name("R")
      ->check(readable(platform::parse_ad_result, "expected finished, skipped or failed"))
      ->each([&ads](const std::string& text) { ads.forced_result = platform::parse_ad_result(text); });
  cli.add_flag("--ad-no-fill", ads.no_fill, "no ad ever becomes ready");
  cli.add_option("--ad-error", ads.error, "the ad service reports TEXT as an error when it starts")->type_name("TEXT");
  cli.add_flag("--social-fail", social.init_fails, "the social network's start-up fails");
  cli.add_option("--social-hide", social.hide_frame, "the social network hides the game at FRAME")
      ->type_name("FRAME")
      ->transform(number<std::uint64_t>());
  cli.add_option("--social-show", social.show_frame, "and shows it again at FRAME")
      ->type_name("FRAME")
      ->transform(number<std::uint64_t>());
  cli.add_flag("-h,--help", o.help, "this text");
}

/// How the arguments fall into options: where each option given (with its value) ends, and the
/// first argument that is no option. The command line keeps the shape it has always had: each
/// option its own argument, and a value the whole next argument, whatever it says. CLI11 would
/// also read "--frames=5", grouped short flags and "--"; those stay the unknown options they
/// always were.
struct Layout {
  std::vector<std::size_t> ends;  ///< one past each option and its value
  std::size_t unknown = 0;        ///< index of the first argument that is no option; size() when none
};

Layout layout_of(const std::vector<std::string>& args) {
  Options ignored;
  CLI::App cli("", "glidelane");
  declare(cli, ignored);
  Layout layout;
  layout.unknown = args.size();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const CLI::Option* option = cli.get_option_no_throw(args[i]);
    if (option == nullptr) {
      layout.unknown = i;
      break;
    }
    if (option->get_items_expected_min() > 0) {
      ++i;  // its value
    }
    layout.ends.push_back(std::min(i + 1, args.size()));
  }
  return layout;
}

/// The one line that reports a refused command line.
std::string error_line(const CLI::App& cli, const CLI::ParseError& error) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !cli.remaining().empty()) {
    return "unknown option '" + shown(cli.remaining().front()) + "' (see --help)";
  }
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // CLI11 starts the line with the option's name.
    const std::string name = what.substr(0, what.find(':'));
    if (cli.get_option_no_throw(name) != nullptr) {
      return name + " needs a value";
    }
  }
  return shown(what);
}

/// Reads the first `count` arguments into `o`.
platform::Result<void> read(const std::vector<std::string>& args, std::size_t count, Options& o) {
  CLI::App cli("", "glidelane");
  declare(cli, o);
  try {
    // CLI11 takes the arguments last first.
    cli.parse(std::vector<std::string>(std::make_reverse_iterator(args.begin() + static_cast<std::ptrdiff_t>(count)),
                                       args.rend()));
  } catch (const CLI::ParseError& e) {
    return platform::fail(error_line(cli, e));
  } catch (const std::exception& e) {
    // Nothing CLI11 throws on a command line should get here; if it does, it is still one line.
    return platform::fail(shown(e.what()));
  }
  o.frame_time_given = cli.count("--frame-time") > 0;
  return {};
}

}  // namespace

std::string usage() {
  Options ignored;
  CLI::App cli("", "glidelane");
  declare(cli, ignored);
  return cli.help();
}

platform::Result<Options> parse_options(const std::vector<std::string>& args) {
  const Layout layout = layout_of(args);
  Options o;
  if (platform::Result<void> whole = read(args, layout.unknown, o); !whole.ok()) {
    // CLI11 checks option by option in the order they are declared; among several mistakes the
    // first one given is the one to report, so find the shortest run of options it refuses.
    for (const std::size_t end : layout.ends) {
      Options partial;
      if (platform::Result<void> shorter = read(args, end, partial); !shorter.ok()) {
        return shorter.error();
      }
    }
    return whole.error();
  }
  if (layout.unknown < args.size()) {
    return platform::fail("unknown option '" + shown(args[layout.unknown]) + "' (see --help)");
  }
  o.engine.sdk.open_urls = !o.headless;
  return o;
}

}  // namespace glide::app
