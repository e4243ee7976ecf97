/*
 * Turns raw fuzz bytes into what each of four readers takes and aborts the process when a refusal
 * is not a single non-empty line. Each entry function parses its input, hands the text of a
 * refusal to one shared check and returns. Accepted animations are then sampled and accepted
 * scripts are played, with the results thrown away, because the point is that these calls return.
 * Scene inputs share one world that lives as long as the process; the other readers start afresh
 * on every call.
 */
#include "fuzz_inputs.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "app/input_script.hpp"
#include "app/options.hpp"
#include "platform/anim/animation_asset.hpp"
#include "platform/anim/animation_library.hpp"
#include "platform/core/json_text.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/scene_loader.hpp"

namespace glide::fuzz {

namespace {

const std::filesystem::path kAssets = std::filesystem::path(GLIDE_SOURCE_DIR) / "assets";

/// A broken promise of a reader: the fuzzer keeps the input that shows it.
[[noreturn]] void broken(const char* reader, const std::string& what) {
  // Printed before the abort because nothing runs after it. In the replay test the abort ends the
  // whole program, not just one test.
  std::fprintf(stderr, "%s: %s\n", reader, what.c_str());
  std::abort();
}

/// A refusal must be one line that says something.
void one_line(const char* reader, const std::string& line) {
  if (line.empty() || line.find('\n') != std::string::npos) {
    broken(reader, "not one line: [" + line + "]");
  }
}

/// The world scenes are checked for; it keeps the animation controllers read from the game's
/// assets across inputs, as a running game does across levels.
platform::World& assets_world() {
  static platform::World world;
  return world;
}

void register_once() {
  // A fuzzer calls the entry point many times in one process; the static initialiser makes the
  // registration run on the first call only, before any scene is checked.
  static const bool kDone = [] {
    app::register_game_types();
    platform::AnimationLibrary::of(assets_world()).set_asset_root(kAssets);
    return true;
  }();
  (void)kDone;
}

}  // namespace

void scene_input(std::string_view data) {
  register_once();
  std::string_view scene = data;
  std::map<std::string, std::string, std::less<>> prefabs;
  // The mark includes the newline before it, so it counts only at the start of a line, and never
  // on the very first line. The input "{}", newline, "@prefab coin", newline, "[]" gives the scene
  // "{}" and a prefab "coin" with the text "[]".
  constexpr std::string_view kMark = "\n@prefab ";
  if (const auto first = data.find(kMark); first != std::string_view::npos) {
    scene = data.substr(0, first);
    std::string_view rest = data.substr(first + kMark.size());
    while (!rest.empty()) {
      const auto next = rest.find(kMark);
      const std::string_view section = rest.substr(0, next);
      const auto eol = section.find('\n');
      const std::string_view name = section.substr(0, eol);
      // A section without a newline is all name and gets an empty text. When a name comes twice,
      // the later section wins.
      prefabs[std::string(name)] = eol == std::string_view::npos ? "" : std::string(section.substr(eol + 1));
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + kMark.size());
    }
  }
  platform::SceneLoader loader(kAssets);
  loader.set_prefab_reader([&prefabs](const std::filesystem::path& file) -> platform::Result<nlohmann::json> {
    // The input's prefabs stand in only for files directly inside a folder called "prefabs",
    // matched by name without extension.
    if (auto it = prefabs.find(file.stem().string());
        it != prefabs.end() && file.parent_path().filename() == "prefabs") {
      platform::Result<nlohmann::json> doc = platform::parse_json_text(it->second);
      if (!doc.ok()) {
        // Rebuilt with the prefab's path, since the text parser was given only the text and cannot
        // know the file.
        return platform::Error{file.string(), "", "", doc.error().message};
      }
      return doc;
    }
    return platform::read_json_file(file);
  });
  const platform::Result<nlohmann::json> doc = platform::parse_json_text(scene);
  if (!doc.ok()) {
    one_line("scene", doc.error().line());
    return;
  }
  if (const platform::Result<void> checked = loader.check_document(*doc, "fuzz/scenes/05-fuzz.json", &assets_world());
      !checked.ok()) {
    one_line("scene", checked.error().line());
  }
}

void animation_input(std::string_view data) {
  const platform::Result<nlohmann::json> doc = platform::parse_json_text(data);
  if (!doc.ok()) {
    one_line("animation", doc.error().line());
    return;
  }
  const platform::Result<platform::AnimationAsset> read =
      platform::parse_animation_asset(*doc, "fuzz/animation/fuzz.json");
  if (!read.ok()) {
    one_line("animation", read.error().line());
    return;
  }
  const platform::AnimationAsset& asset = read.value();
  for (const platform::AnimLayer& layer : asset.layers) {
    for (const platform::AnimState& state : layer.states) {
      // Before the start, at it, inside, at one, and far beyond, so that the time mapping meets
      // negative and very large values.
      for (const double t : {-1.0, 0.0, 0.37, 1.0, 1e6}) {
        const float clip = state.clip_time(t);
        for (const platform::AnimTrack& track : state.tracks) {
          (void)state.sample(track, clip);
        }
      }
    }
  }
}

void input_script_input(std::string_view data) {
  auto script = app::InputScript::parse(std::string(data));
  if (!script.ok()) {
    one_line("input script", script.error().line());
    return;
  }
  platform::InputState input;
  input.set_screen_size({720, 1280});
  const std::vector<platform::LogLine> log{{platform::LogLevel::Info, "LC"}, {platform::LogLevel::Info, "111"}};
  const app::InputScript::Locator locate = [](const std::string& name) -> std::optional<glm::vec2> {
    // Names of even length are found at the screen centre and odd ones are missing: "Play" is
    // located, "Retry" is not. Both paths are reached, and the same input always replays the same
    // way.
    return name.size() % 2 == 0 ? std::optional<glm::vec2>(glm::vec2(360, 640)) : std::nullopt;
  };
  for (std::uint64_t frame = 1; frame <= 300; ++frame) {
    script->apply(frame, log, input, locate);
    input.end_frame();
  }
}

void options_input(std::string_view data) {
  std::vector<std::string> args;
  std::size_t start = 0;
  // The <= keeps the empty argument after a trailing NUL: "a", NUL, "b", NUL gives "a", "b" and
  // "". Empty input gives one empty argument, and the list stops at 64.
  while (start <= data.size() && args.size() < 64) {
    const auto end = data.find('\0', start);
    args.emplace_back(data.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  if (const auto parsed = app::parse_options(args); !parsed.ok()) {
    one_line("options", parsed.error().line());
  }
}

}  // namespace glide::fuzz
