#!/usr/bin/env bash
# Builds the Windows program and runs it under Wine on this machine's display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run

cmake -S . -B build/program -G "Unix Makefiles" -DCAPSUM_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
cmake --build build/program --target capsum -j "$(nproc)"
exe="build/program/programs/windows/app/capsum.exe"

if [ -z "${DISPLAY:-}" ] || ! timeout 5 xdpyinfo >/dev/null 2>&1; then
  cat <<MSG

capsum is a window program and this machine has no X display to show it on
(DISPLAY is "${DISPLAY:-}"), so it was built but not started: $exe

To try it anyway:
  - see it: scripts/screenshot.sh $exe /tmp/capsum.png
    runs it on a virtual display, converts 1001.05 and saves a picture of the window;
  - convert amounts in the terminal with the same conversion:
    cmake -S . -B build/cli -DCAPSUM_TESTS=OFF && cmake --build build/cli --target capsum-cli
    build/cli/programs/cli/capsum-cli 1001.05
  - or run this command again from a desktop session (or over ssh -X).
MSG
  exit 1
fi

echo "Starting $exe under Wine (close the window to end it)."
exec scripts/wine-run.sh "$exe"
