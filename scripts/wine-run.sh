#!/usr/bin/env bash
# Runs a Windows program under Wine in capsum's own prefix under /tmp, made once
# (wineboot takes ~10 s and 700 MB, so the tests of one machine share it).
# The program's exit code is this script's exit code.
set -euo pipefail
export WINEPREFIX="${CAPSUM_WINEPREFIX:-/tmp/capsum-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
WINE=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/.capsum-ready" ]; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.capsum-ready" ]; then
      "$WINE" wineboot -i >/dev/null 2>&1 || true
      /usr/lib/wine/wineserver -w || true
      touch "$WINEPREFIX/.capsum-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec "$WINE" "$@"
