#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test;
# checks every name against the naming convention; then builds and runs the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer;
# then a third time with clang (sanitizers and fuzzer coverage on), which also runs each fuzz
# target for GLIDE_FUZZ_SECONDS (default 60), side by side. GLIDE_JOBS caps the build jobs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${GLIDE_JOBS:-$(nproc)}"
fuzz_seconds="${GLIDE_FUZZ_SECONDS:-60}"
bash "$here/scripts/setup.sh"

# Rendering tests draw offscreen; no display is needed.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"

echo "== build (warnings as errors)"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIDE_WERROR=ON -DGLIDE_BENCH=ON >/dev/null
cmake --build "$here/build" -- -j"$jobs"
echo "== tests"
ctest --test-dir "$here/build" --output-on-failure -j"$jobs" --timeout 300
echo "== names (clang-tidy's naming check; any finding fails)"
# The gcc build's flags include gcc-only warning switches, hence the extra argument.
naming_log="$here/build/naming.log"
naming_ok=1
run-clang-tidy -p "$here/build" -j"$jobs" -quiet -extra-arg=-Wno-unknown-warning-option \
  -checks='-*,readability-identifier-naming' "^$here/(src|tests|bench)/" >"$naming_log" 2>&1 || naming_ok=0
if [ "$naming_ok" -eq 0 ] || sed 's/\x1b\[[0-9;]*m//g' "$naming_log" | grep -qE "(warning|error):"; then
  sed 's/\x1b\[[0-9;]*m//g' "$naming_log" | grep -E "(warning|error):" >&2 || tail -20 "$naming_log" >&2
  echo "names: the whole output is in $naming_log" >&2
  exit 1
fi

echo "== build with sanitizers"
cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLIDE_WERROR=ON -DGLIDE_SANITIZE=ON \
  -DGLIDE_BENCH=OFF >/dev/null
cmake --build "$here/build-asan" -- -j"$jobs"
echo "== tests with sanitizers"
ASAN_OPTIONS="abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir "$here/build-asan" --output-on-failure -j"$jobs" --timeout 600

if command -v clang++ >/dev/null 2>&1; then
  echo "== build with clang (sanitizers, fuzz targets)"
  cmake -S "$here" -B "$here/build-clang" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIDE_WERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DGLIDE_FUZZ=ON -DGLIDE_BENCH=OFF >/dev/null
  cmake --build "$here/build-clang" -- -j"$jobs"
  echo "== tests with clang"
  ASAN_OPTIONS="abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir "$here/build-clang" --output-on-failure -j"$jobs" --timeout 600
  echo "== fuzz targets, ${fuzz_seconds} s each"
  bash "$here/tests/fuzz/run.sh" "$here/build-clang" "$fuzz_seconds"
else
  echo "== no clang: the clang pass and the fuzz targets are skipped"
fi
echo "== all passed in ${SECONDS} s"
