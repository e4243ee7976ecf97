#pragma once
// Runs the game with no window and no GL, at a fixed frame time, so a run is reproducible.

#include "app/options.hpp"

namespace glide::app {

/// Runs headless; returns the process exit status (0 fine, 1 a scene or set-up failed, 2 bad input).
int run_headless(const Options& options);

}  // namespace glide::app
