#pragma once
// Runs the game in an SDL window with the GL renderer.

#include <cstdint>
#include <functional>

#include "app/options.hpp"

namespace glide::app {

/// Called with a frame's number once it is shown: benchmarks watch a real run through it.
using ShownFrame = std::function<void(std::uint64_t frame)>;

/// Runs in a window until it is closed or --frames is reached; returns the exit status.
int run_window(const Options& options, const ShownFrame& shown = {});

}  // namespace glide::app
