#!/usr/bin/env bash
# build.sh OUTDIR: builds capsum for JavaScript from the conversion core, with
# Debian's emscripten, into OUTDIR:
#   capsum.mjs    the module (ES module; the WebAssembly inside it)
#   capsum.d.ts   its TypeScript declarations
#   index.html    the page: one file, the module inside it, works from file://
#   package.json  for npm pack (with README.md and the LICENSE)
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

# The C face's numbers as capsum.mjs uses them: each CAPSUM_* name api.js
# spells, with its value from capsum.h (a name capsum.h does not define with
# a number stops the build), so that style and message flags, codes,
# verdicts and sizes agree with the C face by construction.
python3 - "$root/capi/include/capsum.h" "$web/api.js" "$work/constants.js" <<'PY'
import re, sys
header, script, target = sys.argv[1:]
defined = dict(re.findall(r"^#define (CAPSUM_[A-Z0-9_]+) +(0x[0-9A-Fa-f]+|[0-9]+)u?\b", open(header, encoding="utf-8").read(), re.M))
used = sorted(set(re.findall(r"\bCAPSUM_[A-Z0-9_]+\b", open(script, encoding="utf-8").read())))
missing = [name for name in used if name not in defined]
if missing:
    sys.exit("api.js uses what capsum.h does not define as a number: " + ", ".join(missing))
with open(target, "w", encoding="utf-8") as out:
    out.write("// From capi/include/capsum.h.\n")
    out.write("".join(f"const {name} = {int(defined[name], 0)};\n" for name in used))
PY

# The version headers, as CMake writes them from the top CMakeLists.txt:
# capsum/Version.h for the C face's library, capsum_version.h for capsum.h.
version="$(sed -n 's/^project(capsum VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
IFS=. read -r major minor patch <<< "$version"
mkdir -p "$work/generated/capsum"
for pair in "cmake/Version.h.in:capsum/Version.h" "capi/include/capsum_version.h.in:capsum_version.h"; do
  sed -e "s/@PROJECT_VERSION@/$version/" -e "s/@PROJECT_VERSION_MAJOR@/$major/" \
    -e "s/@PROJECT_VERSION_MINOR@/$minor/" -e "s/@PROJECT_VERSION_PATCH@/$patch/" \
    "$root/${pair%%:*}" > "$work/generated/${pair##*:}"
done

# The C face (capi/capsum.cpp) over the core, and the bridge beside it
# (hosts/web/Bridge.cpp: a column at once, UTF-16 out). Built without C++
# exceptions: the C face and the core's paths it takes report a fault
# rather than raise an error. WebAssembly has no 128-bit multiply or
# divide: the core's portable 64-bit halves beat the library calls that
# __int128 would make (and give the same bits; the sanitized build tests
# that path too). Link-time optimization inlines the core into the C face.
# 64-bit integers (cents) pass as BigInt (WASM_BIGINT).
# The WebAssembly is embedded by capsum.mjs itself, gzipped (it shrinks to
# less than half) and in base64, and handed over as wasmBinary, so the loader
# never fetches anything, not even a data: URL.
exports=_malloc,_free,_capsum_to_capitals,_capsum_amount_message,_capsum_read_capitals,_capsum_figure
exports+=,_capsum_capitals_message,_capsum_check,_capsum_check_message,_capsum_style_set,_capsum_style_message
exports+=,_web_not_finite_message
exports+=,_capsum_verdict_name,_web_utf16,_web_capitals_grid,_web_convert_many,_web_escape_cell,_web_no_tab_message,_web_output
exports+=,_web_output_length,_web_outcomes
# The messages' pieces are compiled for size (only a refused amount reaches
# them), the paths that convert, read and check for speed.
common=(-std=c++20 -flto -DCAPSUM_PORTABLE_MUL=1 -DCAPSUM_WITHOUT_PROGRAM_TEXTS=1
  -I"$root" -I"$root/capi/include" -I"$work/generated"
  -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror)
objects=()
for source in "$root"/core/*.cpp "$root"/capi/capsum.cpp "$web"/Bridge.cpp "$web"/Utf16.cpp; do
  name="$(basename "$source" .cpp)"
  case "$name" in
    Catalogue|Messages|MessageWriter|Vocabulary|LenientFigure|Errors|ErrorText) level=-Os ;;
    *) level=-O3 ;;
  esac
  em++ "${common[@]}" "$level" -c "$source" -o "$work/$name.o"
  objects+=("$work/$name.o")
done
em++ -O3 -flto "${objects[@]}" \
  -o "$work/core.js" \
  -sMODULARIZE=1 -sEXPORT_NAME=createCapsumCore -sENVIRONMENT=web \
  -sINCOMING_MODULE_JS_API=wasmBinary -sFILESYSTEM=0 \
  -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc -sWASM_BIGINT=1 \
  -sEXPORTED_FUNCTIONS="$exports"

{
  printf '// capsum: money amounts in Chinese financial capitals, exactly as capsum.exe\n'
  printf '// and capsum-cli write them. Built by hosts/web/build.sh from the conversion core.\n'
  cat "$work/core.js"
  printf '\nconst coreWasm = "%s";\n' "$(gzip -9 -n -c "$work/core.wasm" | base64 -w0)"
  cat "$work/constants.js" "$web/api.js"
} > "$out/capsum.mjs"

cp "$web/capsum.d.ts" "$out/"
# The package carries its guide and the project's licence.
cp "$web/README.md" "$out/README.md"
cp "$root/LICENSE" "$out/LICENSE"
# The package's version is the project's one version.
sed "s/\"version\": \"@PROJECT_VERSION@\"/\"version\": \"$version\"/" "$web/package.json" > "$out/package.json"
grep -q "\"version\": \"$version\"" "$out/package.json" || { echo "build.sh: package.json has no version to write" >&2; exit 1; }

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
