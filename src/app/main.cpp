// glidelane: the game. Starts the window runner, or the headless runner with --headless.

#include <iostream>
#include <string>
#include <vector>

#include "app/headless_runner.hpp"
#include "app/options.hpp"
#include "app/window_runner.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto options = glide::app::parse_options(args);
  if (!options.ok()) {
    std::cerr << "glidelane: " << options.error().line() << '\n';
    return 2;
  }
  if (options->help) {
    std::cout << glide::app::usage();
    return 0;
  }
  return options->headless ? glide::app::run_headless(*options) : glide::app::run_window(*options);
}
