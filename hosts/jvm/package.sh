#!/usr/bin/env bash
# package.sh OUTDIR VERSION GENERATED_DIR: the JVM jars for a release, into OUTDIR:
#   capsum-VERSION.jar          the library (the core inside, no dependency)
#   capsum-engines-VERSION.jar  the Hive, Spark and Flink functions
#   each with -sources.jar, -javadoc.jar and .pom (the version written in)
# The same sources give the same bytes: every jar entry carries the time of
# SOURCE_DATE_EPOCH (scripts/package.sh sets it to the commit's).
# GENERATED_DIR holds capsum/Version.h and capsum_version.h (a configured CMake build's generated/).
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: hosts/jvm/package.sh OUTDIR VERSION GENERATED_DIR" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$1"
out="$(cd "$1" && pwd)"
version="$2"
: "${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH (seconds since 1970)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$here/build-wasm.sh" "$work/capsum.wasm" "$3"
stamp=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)
mvn -B -q -f "$here/pom.xml" -pl capsum,engines "-Drevision=$version" \
  "-Dproject.build.outputTimestamp=$stamp" "-Dcapsum.build=$work/build" \
  "-Dcapsum.wasm=$work/capsum.wasm" -DskipTests package
for artifact in capsum capsum-engines; do
  dir="$work/build/$artifact"
  for kind in "" -sources -javadoc; do
    cp "$dir/$artifact-$version$kind.jar" "$out/"
  done
  cp "$dir/.flattened-pom.xml" "$out/$artifact-$version.pom"
done
