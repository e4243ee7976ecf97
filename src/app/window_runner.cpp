#include "app/window_runner.hpp"

#include <iostream>

#include "app/headless_runner.hpp"

namespace glide::app {

int run_window(const Options& options) {
  // The window comes with the renderer; until then the game runs headless.
  std::cerr << "glidelane: no window yet; running headless\n";
  Options o = options;
  o.headless = true;
  return run_headless(o);
}

}  // namespace glide::app
