#!/usr/bin/env bash
# Runs one command on a private X display: starts Xvfb on a free display
# number with twm as window manager (without one Wine waits whenever a window
# is destroyed), runs the command with DISPLAY set, then stops both.
# The command's exit code is this script's exit code. Never waits forever:
# the display must come up within 10 s, and CAPSUM_DISPLAY_TIMEOUT (seconds,
# default 600) bounds the command itself.
set -u
if [ $# -eq 0 ]; then
  echo "usage: $0 command [args...]" >&2
  exit 2
fi

xvfb_pid=""
twm_pid=""
twmrc=""
cleanup() {
  [ -n "$twmrc" ] && rm -f "$twmrc"
  [ -n "$twm_pid" ] && kill "$twm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$twm_pid" ] && wait "$twm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A free display: no lock file and no socket. Another run may pick the same
# number between the test and Xvfb's start; Xvfb then fails and the next
# number is tried.
display=""
for n in $(seq 40 139); do
  [ -e "/tmp/.X$n-lock" ] && continue
  [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
    # Ours only if the lock names our Xvfb (another run may hold this number).
    if [ "$(cat "/tmp/.X$n-lock" 2>/dev/null | tr -d ' \n')" = "$xvfb_pid" ] &&
      xdpyinfo -display ":$n" >/dev/null 2>&1; then
      display=":$n"
      break
    fi
    sleep 0.1
  done
  [ -n "$display" ] && break
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
if [ -z "$display" ]; then
  echo "with-display: no X display could be started" >&2
  exit 1
fi
export DISPLAY="$display"

# twm's default fonts are missing on a bare Xvfb ("fixed" is built in), and
# its default placement waits for the user to place each new window. No
# title bars or borders: windows lie where the programs put them (a Wine
# virtual desktop at the screen's origin), as without a window manager.
twmrc=$(mktemp /tmp/capsum-twmrc.XXXXXX)
cat >"$twmrc" <<'TWMRC'
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
RandomPlacement
UsePPosition "on"
NoGrabServer
NoTitle
BorderWidth 0
TWMRC
LC_ALL=C twm -display "$display" -f "$twmrc" >/dev/null 2>&1 &
twm_pid=$!
# twm is ready once it has made its own windows on the root.
for _ in $(seq 1 50); do
  kill -0 "$twm_pid" 2>/dev/null || break
  children=$(xwininfo -display "$display" -root -children 2>/dev/null || true)
  if grep -q '^ *[1-9][0-9]* child' <<<"$children"; then break; fi
  sleep 0.1
done

timeout --kill-after=10 "${CAPSUM_DISPLAY_TIMEOUT:-600}" "$@"
exit $?
