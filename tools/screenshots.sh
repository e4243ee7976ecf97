#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots/ by playing the game offscreen with scripted input.
# Usage: tools/screenshots.sh [build folder]   (needs ImageMagick's convert to shrink them)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$here/build}/glidelane"
out="$here/docs/screenshots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen

shoot() {  # name, script, then frame:file pairs and any other options
  local name="$1" script="$2"
  shift 2
  printf '%s' "$script" > "$work/$name.json"
  rm -rf "$work/data-$name"
  "$game" --data-dir "$work/data-$name" --input "$work/$name.json" "$@" >/dev/null 2>&1
}

# Level 1 from the title: legs together, half spread, fully spread, the take-off, the finish.
good='[{"frame": 5, "tap": "TitleButton"},
  {"frame": 70, "press": [0.5, 0.3]}, {"frame": 90, "drag": [0.6, 0.3]}, {"frame": 110, "drag": [0.72, 0.3]},
  {"frame": 130, "drag": [0.5, 0.3]}, {"frame": 150, "drag": [0.72, 0.3]},
  {"frame": 245, "drag": [0.5, 0.3]},
  {"after": "JUMP", "frames": 10, "drag": [0.72, 0.3]},
  {"after": "11", "frames": 5, "drag": [0.5, 0.3]},
  {"after": "111", "frames": 30, "drag": [0.72, 0.3]},
  {"after": "LC", "frames": 5, "release": true}]'
shoot level1 "$good" --scene 1 --frames 1420 \
  --screenshot 3:"$work/title.png" --screenshot 68:"$work/stretch-0.png" --screenshot 100:"$work/stretch-half.png" \
  --screenshot 125:"$work/stretch-full.png" --screenshot 392:"$work/ramp-jump.png" \
  --screenshot 1300:"$work/complete.png" --screenshot 1420:"$work/dance.png"

# A crash: no drag at all.
shoot crash '[{"frame": 5, "tap": "TitleButton"}]' --scene 1 --frames 290 \
  --screenshot 235:"$work/crash.png" --screenshot 290:"$work/failed.png"

# From the start-up scene: the banner once play runs, then an interstitial on retry after 30 s
# of real time, and the review card at the second level end.
shoot ads '[{"frame": 5, "tap": "TitleButton"}, {"frame": 1900, "tap": "RetryButton"}]' --frames 1960 \
  --screenshot 150:"$work/banner.png" --screenshot 1960:"$work/interstitial.png"
shoot review '[{"frame": 5, "tap": "TitleButton"}, {"frame": 300, "tap": "RetryButton"},
  {"frame": 310, "tap": "TitleButton"}]' --frames 560 --screenshot 560:"$work/review-card.png"

# Every primitive with fog, haze, confetti and a UI panel, drawn by the renderer's showcase test.
GLIDE_SHOT_DIR="$work" "$(dirname "$game")/tests/test_gfx" --gtest_filter='Showcase*' >/dev/null 2>&1 || true
[ -f "$work/showcase_gl.png" ] && mv "$work/showcase_gl.png" "$work/showcase.png"
rm -f "$work/showcase_gles.png"

for f in "$work"/*.png; do
  convert "$f" -resize 360x640 "$out/$(basename "$f")"
done
echo "wrote $(ls "$out" | wc -l) screenshots to docs/screenshots/"
