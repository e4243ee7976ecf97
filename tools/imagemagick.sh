# Sourced by the tools that shrink or cut the game's screenshots: sets convert_tool to
# ImageMagick's convert, or stops the tool with a line that says how to get it. Another program
# may be installed under the same name (GraphicsMagick, Windows' convert), hence the version check.
# Usage: find_convert <tool name>
find_convert() {
  convert_tool=""
  local c
  for c in $(type -ap convert); do
    if "$c" -version 2>/dev/null | grep -q '^Version: ImageMagick'; then
      convert_tool="$c"
      return 0
    fi
  done
  echo "$1: needs ImageMagick's convert (apt-get install imagemagick)" >&2
  exit 1
}
