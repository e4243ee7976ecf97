#!/usr/bin/env bash
# The game as a user installs it, run through ctest.
#   copy BUILD SOURCE: installs into a scratch prefix, moves the prefix elsewhere and plays level 1
#     with its good run from a third folder; the copy reads its own assets, never the source tree.
#   deb BUILD SOURCE: makes the .deb and reads its control data and contents.
set -euo pipefail
mode="$1" build="$2" source="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "install test ($mode): $*" >&2
  exit 1
}
# Anything that still pointed the game at the source tree would be found out here.
export GLIDE_ASSETS="$source/assets"

copy() {
  cmake --install "$build" --prefix "$work/first" >/dev/null
  mv "$work/first" "$work/moved"
  local prefix="$work/moved" game="$work/moved/bin/glidelane"
  mkdir "$work/elsewhere"
  cd "$work/elsewhere"

  desktop-file-validate "$prefix/share/applications/glidelane.desktop" || fail "the menu entry is not valid"
  file "$prefix/share/icons/hicolor/256x256/apps/glidelane.png" | grep -q 'PNG image data, 256 x 256' ||
    fail "the icon is not a 256 x 256 PNG"
  [ ! -e "$prefix/bin/glidelane-build.txt" ] || fail "the build's marker was installed"

  local script
  script="$(ls "$source"/tests/levels/01-*.json)"
  "$game" --headless --scene 1 --frames 1800 --input "$script" --data-dir "$work/data" --trace "$work/level1.jsonl" ||
    fail "the moved copy did not play level 1"
  grep -Eq '"event": ?"log".*"text": ?"LC"|"text": ?"LC".*"event": ?"log"' "$work/level1.jsonl" ||
    fail "level 1's good run did not reach LC in the moved copy"

  # Take level 2 away from the copy: the source tree still has it, the copy must not find it.
  rm "$prefix"/share/glidelane/assets/scenes/02-*.json
  local status=0
  "$game" --headless --scene 2 --frames 5 --data-dir "$work/data" 2>"$work/scene2.txt" || status=$?
  [ "$status" -eq 1 ] || fail "--scene 2 without its scene exited $status: $(cat "$work/scene2.txt")"
  grep -q "no scene with build index 2" "$work/scene2.txt" || fail "--scene 2 said: $(cat "$work/scene2.txt")"
  grep -qF "$prefix/share/glidelane/assets/scenes" "$work/scene2.txt" ||
    fail "--scene 2 looked elsewhere than the copy's assets: $(cat "$work/scene2.txt")"

  # The executable alone, with no assets beside it, says where it looked.
  cp "$game" "$work/elsewhere/glidelane"
  status=0
  ./glidelane --headless --frames 5 --data-dir "$work/data" 2>"$work/alone.txt" || status=$?
  [ "$status" -eq 1 ] || fail "a lone executable exited $status"
  grep -qF "no assets folder found: looked in '$work/share/glidelane/assets'" "$work/alone.txt" ||
    fail "a lone executable said: $(cat "$work/alone.txt")"
}

deb() {
  cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.txt" 2>&1 || {
    cat "$work/cpack.txt" >&2
    fail "cpack failed"
  }
  local package
  package="$(ls "$work"/pkg/glidelane_*.deb)"
  dpkg-deb --info "$package" >"$work/info.txt"
  cat "$work/info.txt"
  local depends
  depends="$(grep '^ Depends:' "$work/info.txt")" || fail "the package lists no dependencies"
  # What it links, as dpkg-shlibdeps found it, and what it opens at run time.
  for p in libsdl2-2.0-0 libepoxy0 libbullet libsqlite3-0 libcurl4 libstdc++6 libc6 libgl1 libegl1 fonts-dejavu-core; do
    grep -q "$p" <<<"$depends" || fail "Depends lacks $p: $depends"
  done
  dpkg-deb --contents "$package" >"$work/contents.txt"
  for f in ./usr/bin/glidelane ./usr/share/glidelane/assets/scenes/01-sunny-lane.json \
    ./usr/share/applications/glidelane.desktop ./usr/share/icons/hicolor/256x256/apps/glidelane.png; do
    grep -qF " $f" "$work/contents.txt" || fail "the package lacks $f"
  done
  ! grep -q 'glidelane-build.txt' "$work/contents.txt" || fail "the package holds the build's marker"
}

case "$mode" in
  copy) copy ;;
  deb) deb ;;
  *) fail "unknown mode" ;;
esac
echo "install test ($mode): passed"
