#!/usr/bin/env bash
# capsum installed, and used from there: cmake --install into a temporary
# prefix, then a small project of capsum's users (consumer/) builds against
# it with find_package (C against the shared and the static library, C++
# against the core) and, separately, a C program with pkg-config; each runs.
#   install-test.sh BUILD_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
build="$1" cc="$2" cxx="$3"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/capsum-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir="$(sed -n 's/^libdir=${prefix}\///p' "$(find "$prefix" -name capsum.pc)")"
for file in include/capsum.h include/conversion/Capitals.h include/conversion/PowersOfTen.inc \
            "$libdir/libcapsum.so.1" "$libdir/libcapsum.a" "$libdir/libcapsum_conversion.a" \
            "$libdir/cmake/capsum/capsumConfig.cmake" "$libdir/pkgconfig/capsum.pc"; do
  if [ ! -e "$prefix/$file" ]; then echo "FAIL: $file is not installed"; exit 1; fi
done

echo "== find_package(capsum)"
cmake -S "$here/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/c_shared"
"$work/consumer/c_static"
"$work/consumer/cxx"
# The shared one loads the installed library; the static one carries its own.
ldd "$work/consumer/c_shared" | grep -q "$prefix/.*libcapsum.so.1" || { echo "FAIL: c_shared does not load the installed libcapsum.so.1"; exit 1; }
if ldd "$work/consumer/c_static" | grep -q libcapsum; then echo "FAIL: c_static loads libcapsum"; exit 1; fi

echo "== pkg-config capsum"
export PKG_CONFIG_PATH="$(dirname "$(find "$prefix" -name capsum.pc)")"
[ "$(pkg-config --modversion capsum)" = "$(sed -n 's/^Version: //p' "$PKG_CONFIG_PATH/capsum.pc")" ]
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror "$here/consumer/main.c" -o "$work/pc_shared" \
  $(pkg-config --cflags --libs capsum)
LD_LIBRARY_PATH="$(pkg-config --variable=libdir capsum)" "$work/pc_shared"
# Static: the archive itself, with what pkg-config --static adds for it.
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror "$here/consumer/main.c" -o "$work/pc_static" \
  $(pkg-config --cflags capsum) "$(pkg-config --variable=libdir capsum)/libcapsum.a" \
  $(pkg-config --static --libs-only-l capsum | sed 's/-lcapsum\b//')
"$work/pc_static"
echo "installed capsum used from C and C++, by find_package and by pkg-config"
