#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots/ by playing the game offscreen with scripted input:
# the title, the stretch, a jump, the finish, a crash and the service overlays on level 1, and for
# every level (docs/screenshots/levels/NN-name/) its start, a change of stance, a jump, its finish
# and its tilt sign, from the level's good run in tests/levels/.
# Usage: tools/screenshots.sh [build folder]   (needs ImageMagick's convert to shrink them)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$here/build}/glidelane"
out="$here/docs/screenshots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen

# shellcheck source=tools/imagemagick.sh
source "$here/tools/imagemagick.sh"
find_convert screenshots

shoot() {  # name, script, then frame:file pairs and any other options
  local name="$1" script="$2"
  shift 2
  printf '%s' "$script" > "$work/$name.json"
  rm -rf "$work/data-$name"
  "$game" --data-dir "$work/data-$name" --input "$work/$name.json" "$@" >/dev/null 2>&1
}

trace() {  # name, script file, then options: a headless run that leaves its trace
  local name="$1" script="$2"
  shift 2
  rm -rf "$work/data-$name"
  "$game" --headless --data-dir "$work/data-$name" --input "$script" --trace "$work/$name.jsonl" "$@" >/dev/null 2>&1
}

at() {  # trace name, log text, which one (1 = first), frames to add: the frame, or 0 when absent
  python3 - "$work/$1.jsonl" "$2" "$3" "$4" <<'EOF'
import json, sys
path, text, nth, add = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
frames = [e["frame"] for e in map(json.loads, open(path)) if e.get("event") == "log" and e.get("text") == text]
print(frames[nth - 1] + add if len(frames) >= nth else 0)
EOF
}

first_change() {  # good-run script: the frame of its first change of stance
  python3 -c 'import json, sys; print([s["frame"] for s in json.load(open(sys.argv[1])) if "drag" in s][0])' "$1"
}

# A finger dragged right, then back a little, once the title page is gone; the scripted pointer
# follows the scripted first touch, as a device reports the first finger.
tilt_script() {
  python3 - <<'EOF'
import json
steps = [{"frame": 5, "tap": "TitleButton"}, {"frame": 70, "press": [0.4, 0.3]},
         {"frame": 70, "touch": {"phase": "began", "pos": [0.4, 0.3]}}]
x, f = 0.4, 70
for frames, dx in ((25, 0.02), (12, -0.02)):
    for _ in range(frames):
        x += dx
        f += 1
        steps.append({"frame": f, "drag": [round(x, 3), 0.3]})
        steps.append({"frame": f, "touch": {"phase": "moved", "pos": [round(x, 3), 0.3], "delta": [dx * 720, 0]}})
print(json.dumps(steps))
EOF
}

# Level 1 from the title: legs together, half spread, fully spread (before the first gate).
shoot stretch '[{"frame": 5, "tap": "TitleButton"}, {"frame": 12, "press": [0.35, 0.3]},
  {"frame": 76, "drag": [0.45, 0.3]}, {"frame": 86, "drag": [0.6, 0.3]}, {"frame": 100, "drag": [0.35, 0.3]}]' \
  --scene 1 --frames 100 --screenshot 3:"$work/title.png" --screenshot 72:"$work/stretch-0.png" \
  --screenshot 82:"$work/stretch-half.png" --screenshot 95:"$work/stretch-full.png"

# Level 1's good run: the ramp jump, the finish and the dance.
good="$here/tests/levels/$(ls "$here/tests/levels" | grep '^01-.*\.json$')"
trace good1 "$good" --scene 1 --frames 1800
jump="$(at good1 JUMP 1 18)"
lc="$(at good1 LC 1 0)"
shoot good1 "$(cat "$good")" --scene 1 --frames $((lc + 150)) --screenshot "$jump:$work/ramp-jump.png" \
  --screenshot $((lc + 40)):"$work/complete.png" --screenshot $((lc + 150)):"$work/dance.png"

# A crash: no drag at all, so the legs stay together into the first bar.
printf '%s' '[{"frame": 5, "tap": "TitleButton"}]' > "$work/nodrag.json"
trace crash "$work/nodrag.json" --scene 1 --frames 900
lf="$(at crash LF 1 0)"
shoot crash '[{"frame": 5, "tap": "TitleButton"}]' --scene 1 --frames $((lf + 60)) \
  --screenshot $((lf + 12)):"$work/crash.png" --screenshot $((lf + 60)):"$work/failed.png"

# From the start-up scene: the banner once play runs, then an interstitial on retry after 30 s
# of real time, and the review card at the second level end.
shoot ads '[{"frame": 5, "tap": "TitleButton"}, {"frame": 1900, "tap": "RetryButton"}]' --frames 1960 \
  --screenshot 150:"$work/banner.png" --screenshot 1960:"$work/interstitial.png"
review='[{"frame": 5, "tap": "TitleButton"}, {"frame": 400, "tap": "RetryButton"}, {"frame": 410, "tap": "TitleButton"}]'
printf '%s' "$review" > "$work/review.json"
trace review "$work/review.json" --frames 900
second_end="$(at review LF 2 40)"
shoot review "$review" --frames "$second_end" --screenshot "$second_end:$work/review-card.png"

# Every primitive with fog, haze, confetti and a UI panel, drawn by the renderer's showcase test.
GLIDE_SHOT_DIR="$work" "$(dirname "$game")/tests/test_gfx" --gtest_filter='Showcase*' >/dev/null 2>&1 || true
[ -f "$work/showcase_gl.png" ] && mv "$work/showcase_gl.png" "$work/showcase.png"
rm -f "$work/showcase_gles.png"

# Every level: its start, a change of stance, its first jump, its finish and the tilt sign.
tilt="$(tilt_script)"
for script in "$here"/tests/levels/[0-9][0-9]-*.json; do
  slug="$(basename "$script" .json)"
  n=$((10#${slug:0:2}))
  mkdir -p "$work/levels/$slug"
  trace "level$n" "$script" --scene "$n" --frames 4200
  change="$(first_change "$script")"
  spring="$(at "level$n" 11 1 30)"
  ramp="$(at "level$n" JUMP 1 16)"
  jump="$ramp"
  if [ "$ramp" -eq 0 ] || { [ "$spring" -ne 0 ] && [ "$spring" -lt "$ramp" ]; }; then jump="$spring"; fi
  lc="$(at "level$n" LC 1 0)"
  shoot "level$n" "$(cat "$script")" --scene "$n" --frames $((lc + 60)) \
    --screenshot 3:"$work/levels/$slug/start.png" --screenshot $((change + 8)):"$work/levels/$slug/stance.png" \
    --screenshot "$jump:$work/levels/$slug/jump.png" --screenshot $((lc + 60)):"$work/levels/$slug/finish.png"
  shoot "tilt$n" "$tilt" --scene "$n" --frames 100 --screenshot 95:"$work/levels/$slug/tilt.png"
done

rm -rf "$out/levels"
for f in "$work"/*.png "$work"/levels/*/*.png; do
  rel="${f#"$work"/}"
  mkdir -p "$(dirname "$out/$rel")"
  "$convert_tool" "$f" -resize 360x640 "$out/$rel"
done
echo "wrote $(find "$out" -name '*.png' | wc -l) screenshots to docs/screenshots/"
