#!/usr/bin/env bash
# Runs every fuzz target of a GLIDE_FUZZ build for a bounded time, side by side, starting from
# seeds made of the real assets and scripts and from the kept regression inputs; prints the
# executions each made. A crash, a leak, a hang or a broken promise of a reader fails the run and
# leaves the input in BUILD/fuzz/crash-*: keep it under tests/fuzz/regressions/ once it is fixed.
#
# usage: tests/fuzz/run.sh BUILD_FOLDER [SECONDS_EACH]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-60}"
targets=(scene animation input_script options)
work="$build/fuzz/work"

rm -rf "$work/seeds"
for t in "${targets[@]}"; do
  mkdir -p "$work/seeds/$t" "$work/corpus/$t"
done
cp "$root"/assets/scenes/*.json "$work/seeds/scene/"
for p in "$root"/assets/prefabs/*.json; do
  name="$(basename "$p" .json)"
  # A scene that holds one instance, with the prefab's own text to mutate after it.
  { printf '{"objects": [{"prefab": "%s"}]}\n@prefab %s\n' "$name" "$name"; cat "$p"; } >"$work/seeds/scene/prefab-$name"
done
cp "$root"/assets/animation/*.json "$work/seeds/animation/"
cp "$here"/seeds/input_script/* "$work/seeds/input_script/"
cp "$here"/seeds/options/* "$work/seeds/options/"

pids=()
for t in "${targets[@]}"; do
  extra=()
  if [ "$t" = scene ]; then
    extra=(-dict="$here/scene.dict")
  fi
  rm -f "$build/fuzz/crash-$t-"*
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    "${extra[@]}" -artifact_prefix="$build/fuzz/crash-$t-" \
    "$work/corpus/$t" "$work/seeds/$t" "$here/regressions/$t" >"$build/fuzz/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz/$t.log" | grep -o '[0-9]*$' || echo '?')"
    echo "fuzz $t: $runs executions in ${seconds} s, no failure"
  else
    failed=1
    echo "fuzz $t: FAILED, see $build/fuzz/$t.log; the input is $(ls "$build/fuzz/crash-$t-"* 2>/dev/null | head -1)"
    tail -n 40 "$build/fuzz/$t.log"
  fi
done
exit "$failed"
