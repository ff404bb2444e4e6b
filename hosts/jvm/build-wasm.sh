#!/usr/bin/env bash
# build-wasm.sh OUT.wasm GENERATED_DIR: the C face and the conversion core as
# one WebAssembly module, with Debian's emscripten, for the JVM library: the
# Maven build compiles it ahead of time into JVM bytecode (Chicory's
# build-time compiler), so the jar runs the very core capsum-cli runs.
# GENERATED_DIR holds capsum/Version.h and capsum_version.h (CMake's generated folder).
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: hosts/jvm/build-wasm.sh OUT.wasm GENERATED_DIR" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/../.." && pwd)"
mkdir -p "$(dirname "$1")"
out="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
generated="$(cd "$2" && pwd)"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Every function of capsum.h, and the allocator the JVM side fills its
# buffers with.
exports=$(grep -o 'CAPSUM_API [^(]*capsum_[a-z0-9_]*(' "$root/capi/include/capsum.h" |
  sed 's/.*\(capsum_[a-z0-9_]*\)(/_\1/' | sort -u | tr '\n' ',')
# A module of its own (no JavaScript): its only imports are the memory-growth
# notice and proc_exit (reached only by an abort), which the JVM side gives.
# No C++ exceptions are thrown on the C face's paths. No 128-bit multiply in
# WebAssembly: the core's portable one, as in the web module.
# Each thread's instance starts with 4 MB of memory (the core's tables, 512 KB of
# stack: emscripten's defaults are 16 MB and 5 MB) and grows only for long texts.
# The build folder does not reach the module (-ffile-prefix-map), so two
# builds give the same bytes.
em++ -std=c++20 -O3 -flto -DCAPSUM_PORTABLE_MUL=1 \
  -I"$root" -I"$root/capi/include" -I"$generated" \
  -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror \
  -ffile-prefix-map="$root"/= -ffile-prefix-map="$generated"/= \
  "$root"/core/*.cpp "$root"/capi/capsum.cpp \
  -o "$out" \
  -sSTANDALONE_WASM=1 --no-entry -sFILESYSTEM=0 \
  -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc -sTOTAL_STACK=512KB -sINITIAL_MEMORY=4MB \
  -sEXPORTED_FUNCTIONS="${exports}_malloc,_free"
