#!/usr/bin/env bash
# Takes docs/screenshot.png: capsum.exe under Wine on a private X display,
# with an amount typed and converted, cropped to the program's window.
#
#   scripts/screenshot.sh path/to/capsum.exe [output.png]
#
# Builds nothing. Needs Xvfb, twm, xdotool, ImageMagick (import, convert)
# and Wine; runs with LC_ALL=zh_CN.UTF-8 so Windows' code page is 936.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 capsum.exe [output.png]" >&2
  exit 2
fi
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=${2:-$here/../docs/screenshot.png}
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

# Re-run on a display of our own.
if [ -z "${CAPSUM_SCREENSHOT_DISPLAY:-}" ]; then
  CAPSUM_SCREENSHOT_DISPLAY=1 CAPSUM_DISPLAY_TIMEOUT=120 exec "$here/with-display.sh" "$0" "$exe" "$out"
fi

export LC_ALL=zh_CN.UTF-8
desktop="capsum-shot-$$"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/wine-run.sh" explorer "/desktop=$desktop,640x480" "$exe" >/dev/null 2>&1 &
wine_pid=$!

# Waits (up to $2 tenths of a second) for "$1" to succeed.
poll() {
  local i
  for ((i = 0; i < $2; i++)); do
    if eval "$1" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "screenshot: timed out waiting for: $1" >&2
  return 1
}

poll 'xdotool search --name "^$desktop - Wine desktop\$"' 300
# The first of the windows found: the list is taken whole (a 'head -n 1'
# that leaves early can end xdotool by SIGPIPE, which pipefail makes fatal).
windows=$(xdotool search --name "^$desktop - Wine desktop\$")
desktop_window=${windows%%$'\n'*}
poll 'xdotool search --onlyvisible --name "^Dastrel V1.O\$"' 300
windows=$(xdotool search --onlyvisible --name "^Dastrel V1.O$")
main_window=${windows%%$'\n'*}

# The window's rectangle on the X screen, frame and caption included.
crop_geometry() {
  local x y w h
  eval "$(xwininfo -id "$main_window" | awk '
    /Absolute upper-left X/ {print "x=" $4}
    /Absolute upper-left Y/ {print "y=" $4}
    /Width:/ {print "w=" $2}
    /Height:/ {print "h=" $2}')"
  echo "${w}x${h}+${x}+${y}"
}
shot() { import -window root -crop "$(crop_geometry)" +repage "$1"; }
same() { [ "$(md5sum <"$1")" = "$(md5sum <"$2")" ]; }

# The pointer rests on the desktop, away from the window (no hint in the picture).
xdotool mousemove --window "$desktop_window" 600 450
# Let the first paint settle: two equal pictures in a row.
shot "$work/a.png"
poll 'shot "$work/b.png" && same "$work/a.png" "$work/b.png" || { cp "$work/b.png" "$work/a.png"; false; }' 100

# Edit1 has the focus with its text selected: type over it and convert.
xdotool key --clearmodifiers Home shift+End
xdotool type --clearmodifiers --delay 20 -- "1001.05"
xdotool key --clearmodifiers alt+c
# Wait for the result to be drawn: the picture changes, then holds still.
poll 'shot "$work/c.png" && ! same "$work/a.png" "$work/c.png"' 100
poll 'shot "$work/d.png" && same "$work/c.png" "$work/d.png" || { cp "$work/d.png" "$work/c.png"; false; }' 100
cp "$work/d.png" "$out"
echo "wrote $out ($(identify -format '%wx%h' "$out"))"

xdotool key --clearmodifiers alt+F4
for _ in $(seq 1 100); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
kill "$wine_pid" 2>/dev/null || true
