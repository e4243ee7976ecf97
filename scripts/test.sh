#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test;
# then builds and runs the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
bash "$here/scripts/setup.sh"

# Rendering tests draw offscreen; no display is needed.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"

echo "== build (warnings as errors)"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIDE_WERROR=ON -DGLIDE_BENCH=ON >/dev/null
cmake --build "$here/build" -- -j"$jobs"
echo "== tests"
ctest --test-dir "$here/build" --output-on-failure -j"$jobs" --timeout 300

echo "== build with sanitizers"
cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLIDE_WERROR=ON -DGLIDE_SANITIZE=ON \
  -DGLIDE_BENCH=OFF >/dev/null
cmake --build "$here/build-asan" -- -j"$jobs"
echo "== tests with sanitizers"
ASAN_OPTIONS="abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir "$here/build-asan" --output-on-failure -j"$jobs" --timeout 600
