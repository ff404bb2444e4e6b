#!/usr/bin/env bash
# Runs a Windows program under Wine in capsum's own prefix under /tmp, made once
# (wineboot takes ~10 s and 700 MB, so the tests of one machine share it).
# The program's exit code is this script's exit code.
set -euo pipefail
export WINEPREFIX="${CAPSUM_WINEPREFIX:-/tmp/capsum-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
WINE=/usr/lib/wine/wine64
# Windows keeps Marlett, the symbol font of the caption buttons (minimise,
# maximise, close), in its Fonts folder. Debian's Wine 8 has its own copy
# (fonts-wine) but looks for it under a data folder that does not exist
# (/usr/lib/wine/../../share/wine), so without this copy the buttons show the
# letters "0 1 r" in whatever font stands in.
marlett=/usr/share/wine/fonts/marlett.ttf
fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [ ! -f "$WINEPREFIX/.capsum-ready" ] || { [ -f "$marlett" ] && [ ! -f "$fonts/marlett.ttf" ]; }; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.capsum-ready" ]; then
      "$WINE" wineboot -i >/dev/null 2>&1 || true
      /usr/lib/wine/wineserver -w || true
    fi
    if [ -f "$marlett" ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
      cp "$marlett" "$fonts/marlett.ttf.part" && mv "$fonts/marlett.ttf.part" "$fonts/marlett.ttf"
    fi
    touch "$WINEPREFIX/.capsum-ready"
  ) 9>"$WINEPREFIX.lock"
fi
exec "$WINE" "$@"
