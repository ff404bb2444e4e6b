#!/usr/bin/env bash
# capsum installed, and used from there: cmake --install into a temporary
# prefix, then a small project of capsum's users (consumer/) builds against
# it with find_package (C against the shared and the static library, C++
# against the shared one) and, separately, a C program with pkg-config,
# shared and --static; each runs. Only the C face is installed: no header
# or library of the C++ core.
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
for file in include/capsum.h include/capsum_version.h "${libraries[@]}" \
            "$libdir/cmake/capsum/capsumConfig.cmake" "$libdir/pkgconfig/capsum.pc" \
            "$libdir/pkgconfig/capsum-static.pc"; do
  if [ ! -e "$prefix/$file" ]; then echo "FAIL: $file is not installed"; exit 1; fi
done
headers="$(cd "$prefix/include" && find . -type f | sort)"
if [ "$headers" != "$(printf './capsum.h\n./capsum_version.h')" ]; then
  echo "FAIL: headers besides capsum.h and its capsum_version.h are installed:"; echo "$headers"; exit 1
fi
# The installed header says the version the library reports.
version="$(sed -n 's/^project(capsum VERSION \([0-9.]*\) .*/\1/p' "$here/../../CMakeLists.txt")"
said="$(sed -n 's/^#define CAPSUM_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\)$/\2/p' "$prefix/include/capsum_version.h" | paste -sd.)"
if [ "$said" != "$version" ]; then echo "FAIL: capsum_version.h says '$said', the project is $version"; exit 1; fi
if [ -n "$(find "$prefix" -name 'libcapsum_conversion*')" ]; then echo "FAIL: the C++ core's library is installed"; exit 1; fi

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
  loads="$(ldd "$work/consumer/c_shared")"
  [[ "$loads" == *"$prefix/"*"libcapsum.so.1"* ]] || { echo "FAIL: c_shared does not load the installed libcapsum.so.1"; exit 1; }
  loads="$(ldd "$work/consumer/c_static")"
  if [[ "$loads" == *libcapsum* ]]; then echo "FAIL: c_static loads libcapsum"; exit 1; fi
else
  objdump=x86_64-w64-mingw32-objdump
  imports="$("$objdump" -p "$work/consumer/c_shared.exe")"
  [[ "$imports" == *"DLL Name: capsum.dll"* ]] || { echo "FAIL: c_shared.exe does not import capsum.dll"; exit 1; }
  imports="$("$objdump" -p "$work/consumer/c_static.exe")"
  if [[ "$imports" == *"DLL Name: capsum.dll"* ]]; then echo "FAIL: c_static.exe imports capsum.dll"; exit 1; fi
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
# Static: plainly what pkg-config --static says (the archive, the C++
# runtime, and -DCAPSUM_STATIC: on Windows the functions are not imported),
# and what capsum-static says with the compiler's and the linker's flags apart.
static_link() {  # program
  if [ -z "$toolchain" ]; then
    local needed
    needed="$(objdump -p "$1" | sed -n 's/^ *NEEDED *//p')"
    case "$needed" in *libcapsum*) echo "FAIL: $1 links the shared library:"; echo "$needed"; exit 1;; esac
    "$1"  # no LD_LIBRARY_PATH: it holds the library itself
  else
    local imports
    imports="$(x86_64-w64-mingw32-objdump -p "$1")"
    if [[ "$imports" == *"DLL Name: capsum.dll"* || "$imports" == *"DLL Name: lib"* ]]; then
      echo "FAIL: $1 imports capsum.dll or a DLL of the C++ runtime:"; echo "$imports" | grep "DLL Name"; exit 1
    fi
    rm -f "$work/capsum.dll"
    run "$1"
  fi
}
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror "$here/consumer/main.c" -o "$work/pc_static$exe" \
  $(pkg-config --static --cflags --libs capsum)
static_link "$work/pc_static$exe"
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror -c "$here/consumer/main.c" -o "$work/pc_apart.o" \
  $(pkg-config --cflags capsum-static)
# shellcheck disable=SC2046
"$cc" "$work/pc_apart.o" -o "$work/pc_apart$exe" $(pkg-config --libs capsum-static)
static_link "$work/pc_apart$exe"
echo "installed capsum used from C and C++, by find_package and by pkg-config"
