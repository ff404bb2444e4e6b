#!/usr/bin/env bash
# build.sh OUTDIR: builds capsum for JavaScript from the conversion core, with
# Debian's emscripten, into OUTDIR:
#   capsum.mjs    the module (ES module; the WebAssembly inside it)
#   capsum.d.ts   its TypeScript declarations
#   index.html    the page: one file, the module inside it, works from file://
#   package.json  for npm pack
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: hosts/web/build.sh OUTDIR" >&2
  exit 2
fi
web="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$web/../.." && pwd)"
mkdir -p "$1"
out="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# emscripten's JavaScript optimizer needs Debian's own Node modules (acorn),
# which a node from elsewhere on the path does not see.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Built without C++ exceptions: Bridge.cpp uses only the core's paths that
# report a Fault rather than raise an error. WebAssembly has no 128-bit
# multiply or divide: the core's portable 64-bit halves beat the library
# calls that __int128 would make (and give the same bits; the sanitized
# build tests that path too). Link-time optimization
# inlines the core into the bridge.
# The WebAssembly is embedded by capsum.mjs itself, gzipped (it shrinks to
# less than half) and in base64, and handed over as wasmBinary, so the loader
# never fetches anything, not even a data: URL.
em++ -std=c++20 -O3 -flto -DCAPSUM_PORTABLE_MUL=1 -I"$root" \
  -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror \
  "$root"/core/*.cpp \
  "$web"/Bridge.cpp "$web"/Utf16.cpp \
  -o "$work/core.js" \
  -sMODULARIZE=1 -sEXPORT_NAME=createCapsumCore -sENVIRONMENT=web \
  -sINCOMING_MODULE_JS_API=wasmBinary -sFILESYSTEM=0 \
  -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc \
  -sEXPORTED_FUNCTIONS=_capsum_exchange,_capsum_reserve_input,_capsum_convert,_capsum_convert_many,_capsum_read,_capsum_check,_capsum_can_separate,_capsum_no_tab_message,_capsum_escape_cell

{
  printf '// capsum: money amounts in Chinese financial capitals, exactly as capsum.exe\n'
  printf '// and capsum-cli write them. Built by hosts/web/build.sh from the conversion core.\n'
  cat "$work/core.js"
  printf '\nconst coreWasm = "%s";\n' "$(gzip -9 -n -c "$work/core.wasm" | base64 -w0)"
  cat "$web/api.js"
} > "$out/capsum.mjs"

cp "$web/capsum.d.ts" "$web/package.json" "$out/"

# The page holds the module and its own script in one inline module script:
# a page opened from file:// may not load a module from another file.
python3 - "$web/index.html" "$out/capsum.mjs" "$web/page.js" "$out/index.html" <<'PY'
import sys
page, module, script, target = sys.argv[1:]
code = open(module, encoding="utf-8").read() + "\n" + open(script, encoding="utf-8").read()
if "</script" in code.lower():
    sys.exit("the module's code holds </script and cannot be inlined")
html = open(page, encoding="utf-8").read()
marker = "/* capsum.mjs and page.js */"
if html.count(marker) != 1:
    sys.exit("index.html must hold the marker once: " + marker)
open(target, "w", encoding="utf-8").write(html.replace(marker, code))
PY
echo "hosts/web/build.sh: $out: capsum.mjs $(wc -c < "$out/capsum.mjs") bytes, index.html $(wc -c < "$out/index.html") bytes"
