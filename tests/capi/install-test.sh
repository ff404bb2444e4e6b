#!/usr/bin/env bash
# capsum installed, and used from there: cmake --install into a temporary
# prefix, then a small project of capsum's users (consumer/) builds against
# it with find_package (C against the shared and the static library, C++
# against the core) and, separately, a C program with pkg-config; each runs.
#   install-test.sh BUILD_DIR C_COMPILER CXX_COMPILER            (Linux)
#   install-test.sh BUILD_DIR C_COMPILER CXX_COMPILER TOOLCHAIN  (MinGW, run under Wine)
set -euo pipefail
build="$1" cc="$2" cxx="$3" toolchain="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"
wine_run="$here/../../scripts/wine-run.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/capsum-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir="$(sed -n 's/^libdir=${prefix}\///p' "$(find "$prefix" -name capsum.pc)")"
if [ -z "$toolchain" ]; then
  libraries=("$libdir/libcapsum.so.1" "$libdir/libcapsum.a")
  run() { "$@"; }
  exe=""
else
  libraries=(bin/capsum.dll "$libdir/libcapsum.dll.a" "$libdir/libcapsum.a" "$libdir/capsum.def")
  run() { "$wine_run" "$@"; }
  exe=".exe"
fi
for file in include/capsum.h include/core/Capitals.h include/core/PowersOfTen.inc \
            "${libraries[@]}" "$libdir/libcapsum_conversion.a" \
            "$libdir/cmake/capsum/capsumConfig.cmake" "$libdir/pkgconfig/capsum.pc"; do
  if [ ! -e "$prefix/$file" ]; then echo "FAIL: $file is not installed"; exit 1; fi
done

echo "== find_package(capsum)"
if [ -z "$toolchain" ]; then
  compilers=(-DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx")
else
  compilers=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
fi
cmake -S "$here/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
  "${compilers[@]}" >/dev/null
cmake --build "$work/consumer" >/dev/null
# A Windows program finds its DLL beside it.
[ -z "$toolchain" ] || cp "$prefix/bin/capsum.dll" "$work/consumer/"
run "$work/consumer/c_shared$exe"
run "$work/consumer/c_static$exe"
run "$work/consumer/cxx$exe"
if [ -z "$toolchain" ]; then
  # The shared one loads the installed library; the static one carries its own.
  # (Each list is taken whole before grep looks at it: under pipefail, a grep
  # -q that leaves at its first match can end ldd by SIGPIPE, failing the test.)
  shared_deps=$(ldd "$work/consumer/c_shared")
  static_deps=$(ldd "$work/consumer/c_static" || true)
  grep -q "$prefix/.*libcapsum.so.1" <<<"$shared_deps" || { echo "FAIL: c_shared does not load the installed libcapsum.so.1"; exit 1; }
  if grep -q libcapsum <<<"$static_deps"; then echo "FAIL: c_static loads libcapsum"; exit 1; fi
else
  objdump=x86_64-w64-mingw32-objdump
  shared_imports=$("$objdump" -p "$work/consumer/c_shared.exe")
  static_imports=$("$objdump" -p "$work/consumer/c_static.exe")
  grep -q "DLL Name: capsum.dll" <<<"$shared_imports" || { echo "FAIL: c_shared.exe does not import capsum.dll"; exit 1; }
  if grep -q "DLL Name: capsum.dll" <<<"$static_imports"; then echo "FAIL: c_static.exe imports capsum.dll"; exit 1; fi
fi

echo "== pkg-config capsum"
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
export PKG_CONFIG_LIBDIR="$PKG_CONFIG_PATH"  # this prefix's packages only
[ "$(pkg-config --modversion capsum)" = "$(sed -n 's/^Version: //p' "$PKG_CONFIG_PATH/capsum.pc")" ]
pc_libdir="$(pkg-config --variable=libdir capsum)"
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror "$here/consumer/main.c" -o "$work/pc_shared$exe" \
  $(pkg-config --cflags --libs capsum)
if [ -z "$toolchain" ]; then
  LD_LIBRARY_PATH="$pc_libdir" "$work/pc_shared"
else
  cp "$prefix/bin/capsum.dll" "$work/"
  run "$work/pc_shared.exe"
fi
# Static: the archive itself, with what pkg-config --static adds for it (the
# C++ runtime, and -DCAPSUM_STATIC: on Windows the functions are not imported).
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror ${toolchain:+-static} "$here/consumer/main.c" \
  -o "$work/pc_static$exe" $(pkg-config --static --cflags capsum) "$pc_libdir/libcapsum.a" \
  $(pkg-config --static --libs-only-l capsum | sed 's/-lcapsum\b//')
run "$work/pc_static$exe"
echo "installed capsum used from C and C++, by find_package and by pkg-config"
