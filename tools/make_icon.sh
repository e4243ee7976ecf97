#!/usr/bin/env bash
# Draws the desktop icon, packaging/glidelane.png, with the game itself: level 1 played offscreen
# with the rider's legs fully spread between the first pair of blocks, cut to a square around
# the rider and shrunk to 256 x 256. Run it again after a change to how the rider or level 1 looks.
# Usage: tools/make_icon.sh [build folder]   (needs ImageMagick's convert)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$here/build}/glidelane"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen

# shellcheck source=tools/imagemagick.sh
source "$here/tools/imagemagick.sh"
find_convert make_icon

# Past the title, the legs opened wide before the first low bar.
cat > "$work/spread.json" <<'JSON'
[{"frame": 5, "tap": "TitleButton"}, {"frame": 12, "press": [0.35, 0.3]},
 {"frame": 76, "drag": [0.45, 0.3]}, {"frame": 86, "drag": [0.6, 0.3]}]
JSON
"$game" --scene 1 --size 720x1280 --frame-time 0.016666666666666666 --data-dir "$work/data" \
  --input "$work/spread.json" --screenshot 95:"$work/frame.png" >/dev/null 2>"$work/err" ||
  { cat "$work/err" >&2; exit 1; }
# The rider stands in the middle of the portrait frame; the square holds it and the blocks beside it.
"$convert_tool" "$work/frame.png" -crop 440x440+140+430 +repage -resize 256x256 -strip \
  "$here/packaging/glidelane.png"
echo "make_icon: wrote packaging/glidelane.png"
