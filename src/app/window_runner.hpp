#pragma once
// Runs the game in an SDL window with the GL renderer.

#include "app/options.hpp"

namespace glide::app {

/// Runs in a window until it is closed or --frames is reached; returns the exit status.
int run_window(const Options& options);

}  // namespace glide::app
