#!/usr/bin/env bash
# One end-to-end test of the real capsum.exe under Wine, driven by real X
# keyboard and mouse events (xdotool) and watched from inside Wine by
# e2e_probe.exe. Runs on an X display of its own (scripts/with-display.sh).
#
#   run-e2e.sh TEST CAPSUM_EXE PROBE_EXE        TEST: convert | filter | error-box | hints
#
# capsum runs on a Wine virtual desktop of its own (a real X window with the
# keyboard focus); the probe joins that desktop, starts capsum.exe there, and
# answers questions about the windows (see probe.cpp). Every wait polls with
# a time-out; nothing sleeps for a fixed time and hopes.
set -u
test_name=$1
capsum_exe=$2
probe_exe=$3
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh

if [ -z "${DISPLAY:-}" ]; then
  echo "run-e2e: no DISPLAY (run through scripts/with-display.sh)" >&2
  exit 2
fi
# Code page 936, as on the program's own systems, where the locale exists.
locales=$(locale -a 2>/dev/null || true)
if grep -qi '^zh_CN\.utf-\?8$' <<<"$locales"; then export LC_ALL=zh_CN.UTF-8; fi

desktop="capsum-e2e-$$"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# --- the probe -----------------------------------------------------------------
reply=""
ask() {
  echo "$1" >&"${PROBE[1]}" || { echo "run-e2e: the probe is gone" >&2; exit 1; }
  IFS= read -r -t 30 reply <&"${PROBE[0]}" || { echo "run-e2e: no answer to '$1'" >&2; exit 1; }
}

# Asks COMMAND until the reply is EXPECTED, for up to TIMEOUT_MS. True when it came.
until_reply() {
  local command=$1 expected=$2 timeout_ms=${3:-5000}
  local deadline=$(( $(now_ms) + timeout_ms ))
  while :; do
    ask "$command"
    [ "$reply" = "$expected" ] && return 0
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# Like until_reply, but a miss is a test failure that names what was seen.
expect() {
  local what=$1 command=$2 expected=$3 timeout_ms=${4:-5000}
  if ! until_reply "$command" "$expected" "$timeout_ms"; then
    fail "$what: expected '$expected', got '$reply'"
    return 1
  fi
  echo "ok: $what"
}

edits() { printf 'edits\t%s\t%s' "$1" "$2"; }

cleanup() {
  if [ -n "${PROBE_PID:-}" ]; then
    echo kill >&"${PROBE[1]}" 2>/dev/null
    echo quit >&"${PROBE[1]}" 2>/dev/null
    wait "$PROBE_PID" 2>/dev/null
  fi
  # The desktop ends with its last window; give it a moment, then make sure.
  if [ -n "${desktop_pid:-}" ]; then
    for _ in $(seq 1 50); do kill -0 "$desktop_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$desktop_pid" 2>/dev/null
  fi
}
trap cleanup EXIT

# --- start: the desktop, the probe, capsum -----------------------------------
# The hint test's desktop has a taskbar (Wine's explorer shows one on a
# desktop whose EnableShell is set), as a user's desktop has.
if [ "$test_name" = hints ]; then
  "$wine_run" reg add "HKCU\\Software\\Wine\\Explorer\\Desktops\\$desktop" /v EnableShell \
    /t REG_DWORD /d 1 /f >/dev/null 2>&1
fi
"$wine_run" explorer "/desktop=$desktop,1024x768" >/dev/null 2>&1 &
desktop_pid=$!
desktop_window=""
for _ in $(seq 1 300); do
  windows=$(xdotool search --name "^$desktop - Wine desktop\$" 2>/dev/null || true)
  desktop_window=${windows%%$'\n'*}
  [ -n "$desktop_window" ] && break
  sleep 0.1
done
[ -n "$desktop_window" ] || { echo "run-e2e: the Wine desktop did not come up" >&2; exit 1; }

# Moves the pointer to a point of the Wine desktop, whose coordinates are
# Windows' screen coordinates (the window manager frames the desktop
# somewhere on the X screen).
mouse_to() { xdotool mousemove --window "$desktop_window" "$1" "$2"; }
# A point of the desktop away from capsum's window, where the pointer waits.
park_mouse() { mouse_to 700 600; }
# Keep the pointer on the desktop, which holds the keyboard focus.
park_mouse

coproc PROBE { exec "$wine_run" "$probe_exe" "$desktop"; }
PROBE_PID=$PROBE_PID
ask "launch $capsum_exe"
case "$reply" in ok*) ;; *) echo "run-e2e: cannot start capsum: $reply" >&2; exit 1 ;; esac
until_reply "focus" "focus edit1" 20000 ||
  { echo "run-e2e: the main window did not come up with Edit1 focused ($reply)" >&2; exit 1; }

# Replaces Edit1's text by typing, as a user does: select it all, then type.
type_amount() {
  xdotool key --clearmodifiers Home shift+End
  xdotool type --clearmodifiers --delay 15 -- "$1"
}

# Where a control is on the screen (the desktop lies at the screen's origin).
control_centre() {
  ask "rect $1"
  local _ l t w h
  read -r _ l t w h <<<"$reply"
  cx=$((l + w / 2))
  cy=$((t + h / 2))
}

close_and_check_exit() {
  xdotool key --clearmodifiers alt+F4
  local deadline=$(( $(now_ms) + 10000 ))
  while :; do
    ask "wait 200"
    [ "$reply" != "running" ] && break
    [ "$(now_ms)" -ge "$deadline" ] && break
  done
  if [ "$reply" = "exited 0" ]; then echo "ok: Alt+F4 ends capsum with exit code 0"
  else fail "Alt+F4: expected 'exited 0', got '$reply'"; fi
}

# --- the tests ---------------------------------------------------------------
test_convert() {
  expect "start-up texts" edits "$(edits 0.00 '')"
  # Straight after start the whole of "0.00" is selected: a digit replaces it.
  xdotool type --clearmodifiers "5"
  expect "typing replaces the selected start text" edits "$(edits 5 '')"
  # amount typed | Edit2 after Alt+C
  local cases=(
    "1001.05|壹仟零壹元零伍分整"
    "0|整"
    "-1001.05|负壹仟零壹元零伍分整"
  )
  local entry amount capitals shown=""
  for entry in "${cases[@]}"; do
    amount=${entry%%|*}
    capitals=${entry#*|}
    type_amount "$amount"
    expect "typed $amount" edits "$(edits "$amount" "$shown")"
    xdotool key --clearmodifiers alt+c
    expect "Alt+C converts $amount" edits "$(edits "$amount" "$capitals")"
    shown=$capitals
  done
  expect "Alt+C leaves the focus in Edit1" focus "focus edit1"
  # Clicking the button converts too.
  type_amount "20.5"
  control_centre button
  mouse_to "$cx" "$cy"
  xdotool click 1
  expect "clicking the button converts" edits "$(edits 20.5 贰拾元伍角整)"
  # An empty Edit1 converts nothing: Edit2 keeps its text.
  control_centre edit1
  mouse_to "$cx" "$cy"
  xdotool click 1
  xdotool key --clearmodifiers End shift+Home BackSpace
  expect "Edit1 emptied" edits "$(edits '' 贰拾元伍角整)"
  xdotool key --clearmodifiers alt+c
  ask "boxes"
  [ "$reply" = "boxes 0" ] || fail "an empty Edit1 showed an error box"
  expect "an empty Edit1 leaves Edit2 alone" edits "$(edits '' 贰拾元伍角整)"
  close_and_check_exit
}

test_filter() {
  type_amount "a5b"
  expect "letters are dropped: a5b gives 5" edits "$(edits 5 '')"
  type_amount "1 ,+2"
  expect "blank, comma and plus are dropped" edits "$(edits 12 '')"
  type_amount "1-2..3"
  expect "minus and points pass anywhere" edits "$(edits 1-2..3 '')"
  xdotool key --clearmodifiers BackSpace BackSpace
  expect "Backspace deletes" edits "$(edits 1-2. '')"
  xdotool key --clearmodifiers Home Delete
  expect "Delete deletes" edits "$(edits -2. '')"
  # Enter does nothing in Edit1 (no default button): no conversion, no box.
  xdotool key --clearmodifiers Return
  ask "boxes"
  [ "$reply" = "boxes 0" ] || fail "Enter in Edit1 opened an error box"
  expect "Enter in Edit1 changes nothing" edits "$(edits -2. '')"
  # Edit2 takes any text.
  xdotool key --clearmodifiers alt+d
  expect "Alt+D focuses Edit2" focus "focus edit2"
  xdotool type --clearmodifiers --delay 15 "ab c"
  expect "Edit2 is not filtered" edits "$(edits -2. 'ab c')"
  xdotool key --clearmodifiers alt+j
  expect "Alt+J focuses Edit1" focus "focus edit1"
  close_and_check_exit
}

test_error_box() {
  type_amount "1001.05"
  xdotool key --clearmodifiers alt+c
  expect "a good conversion first" edits "$(edits 1001.05 壹仟零壹元零伍分整)"
  type_amount "1.2.3"
  local round
  for round in 1 2; do
    xdotool key --clearmodifiers alt+c
    expect "round $round: one error box" boxes "boxes 1"
    expect "round $round: its caption and text" box \
      "$(printf 'box\t%s\t%s' 'Velkor--Dastrel V1.O' "'1.2.3' is not a valid floating point value.")"
    # OK is the box's only button and has the focus: Return presses it.
    xdotool key --clearmodifiers Return
    expect "round $round: OK closes it" boxes "boxes 0"
    expect "round $round: Edit1 keeps 1.2.3, Edit2 its capitals" edits \
      "$(edits 1.2.3 壹仟零壹元零伍分整)"
    expect "round $round: the main window is active again" focus "focus edit1"
  done
  close_and_check_exit
}

hint_text_edit1="请在这里输入要转换的金额"
hint_text_button="点击这里进行金额转换"
hint_text_edit2="这里显示的是转换后的大写金额"

# Rests the pointer on a control and checks its hint: it comes neither at
# once nor late, it lies beside the pointer, and the text is the control's.
check_hint_on_rest() {
  local control=$1 text=$2
  control_centre "$control"
  local px=$cx py=$cy
  mouse_to "$px" "$py"
  ask "waithint 3000 $text"
  case "$reply" in
    hint-after*) ;;
    *) fail "$control: no hint '$text' within 3 s of resting ($reply)"; return 1 ;;
  esac
  local _ after x y w h
  read -r _ after x y w h _ <<<"${reply%%$'\t'*}"
  if [ "$after" -lt 200 ]; then fail "$control: hint after $after ms, before the mouse had rested"
  else echo "ok: $control: hint '$text' after $after ms of rest"; fi
  # Beside the pointer: level with it and within a few pixels to its side.
  if [ "$py" -lt "$y" ] || [ "$py" -ge $((y + h)) ]; then
    fail "$control: hint at y $y..$((y + h)) not level with the pointer at $py"
  elif [ $((x - px)) -gt 40 ] || [ $((px - (x + w))) -gt 40 ] ||
       { [ "$px" -ge "$x" ] && [ "$px" -lt $((x + w)) ]; }; then
    fail "$control: hint at x $x..$((x + w)) not beside the pointer at $px"
  else
    echo "ok: $control: hint beside the pointer"
  fi
  [ "$w" -le 200 ] || fail "$control: hint $w px wide, more than 200"
}

test_hints() {
  check_hint_on_rest edit1 "$hint_text_edit1"
  # While the hint shows, the desktop's taskbar holds the program's one entry
  # and no button for the hint window (owned by the application window).
  ask "taskbar"
  case "$reply" in
    *$'\t'"$hint_text_edit1"*) fail "the hint window has a taskbar button ($reply)" ;;
    *$'\t'"Velkor--Dastrel V1.O"*) echo "ok: the taskbar shows the program's entry and no hint" ;;
    *) fail "the taskbar does not show the program's entry ($reply)" ;;
  esac
  # It goes by itself after 5 s (give or take a loaded machine).
  ask "waitnohint 9000"
  case "$reply" in
    gone-after*)
      local gone=${reply#gone-after }
      if [ "$gone" -lt 3000 ]; then fail "the hint went after $gone ms, well before 5 s"
      else echo "ok: the hint went by itself after $gone ms"; fi ;;
    *) fail "the hint still shows 9 s after it came" ;;
  esac
  # After going, it does not come back while the mouse stays.
  ask "waithint 1500"
  [ "$reply" = "nohint" ] || fail "the hint came back without the mouse leaving ($reply)"

  # Leaving hides it at once (well, as soon as the leaving is seen).
  park_mouse
  check_hint_on_rest edit2 "$hint_text_edit2"
  park_mouse
  ask "waitnohint 2000"
  case "$reply" in gone-after*) echo "ok: leaving the control hides the hint" ;;
    *) fail "the hint stayed after the mouse left the control" ;; esac

  # Moving on from a showing hint to the next control swaps it quickly: well
  # under the half second that a first hint takes. A loaded machine can
  # delay one attempt, so the best of three counts.
  local attempt after best=""
  for attempt in 1 2 3; do
    park_mouse
    check_hint_on_rest edit1 "$hint_text_edit1" >/dev/null || continue
    control_centre button
    mouse_to "$cx" "$cy"
    ask "waithint 2000 $hint_text_button"
    case "$reply" in
      hint-after*) read -r _ after _ <<<"$reply" ;;
      *) fail "moving on to the button showed no hint '$hint_text_button' ($reply)"; break ;;
    esac
    if [ -z "$best" ] || [ "$after" -lt "$best" ]; then best=$after; fi
    [ "$best" -lt 400 ] && break
  done
  if [ -n "$best" ]; then
    if [ "$best" -ge 400 ]; then fail "moving on: the next hint took $best ms, no quicker than a first one"
    else echo "ok: moving on shows the button's hint after $best ms"; fi
  fi

  # A click ends the hint.
  control_centre edit2
  mouse_to "$cx" "$cy"
  ask "waithint 3000 $hint_text_edit2"
  case "$reply" in hint-after*) ;; *) fail "edit2: no hint to click away ($reply)" ;; esac
  xdotool click 1
  ask "waitnohint 2000"
  case "$reply" in gone-after*) echo "ok: a click hides the hint" ;;
    *) fail "the hint stayed after a click" ;; esac
  park_mouse
  close_and_check_exit
}

case "$test_name" in
  convert) test_convert ;;
  filter) test_filter ;;
  error-box) test_error_box ;;
  hints) test_hints ;;
  *) echo "run-e2e: unknown test '$test_name'" >&2; exit 2 ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$test_name: $failures check(s) failed" >&2
  exit 1
fi
echo "$test_name: all checks passed"
