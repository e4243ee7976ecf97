// glidelane: the game. Starts the window runner, or the headless runner with --headless.

#include <iostream>
#include <string>
#include <vector>

#include "app/assets_location.hpp"
#include "app/headless_runner.hpp"
#include "app/options.hpp"
#include "app/window_runner.hpp"

// Exit status 2 means a refused command line and 1 that the assets were not found; otherwise it is
// the chosen runner's own.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto options = glide::app::parse_options(args);
  if (!options.ok()) {
    std::cerr << "glidelane: " << options.error().line() << '\n';
    return 2;
  }
  if (options->help) {
    std::cout << glide::app::usage();
    return 0;
  }
  // Looked up only when --assets named no folder, and after the help exit, so --help works even
  // where the assets cannot be found.
  if (options->engine.assets.empty()) {
    const auto assets = glide::app::find_own_assets();
    if (!assets.ok()) {
      std::cerr << "glidelane: " << assets.error().line() << '\n';
      return 1;
    }
    options->engine.assets = assets.value();
  }
  return options->headless ? glide::app::run_headless(*options) : glide::app::run_window(*options);
}
