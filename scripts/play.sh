#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game
# (try --help).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIDE_BENCH=OFF >/dev/null
cmake --build "$here/build" --target glidelane -- -j"$(nproc)"
exec "$here/build/glidelane" "$@"
