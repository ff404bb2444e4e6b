#!/usr/bin/env bash
# fetch-deps.sh: fetches from Maven Central everything the JVM build and its
# tests need (the plugins, Chicory, Spark, Flink, JUnit, Hutool, and what
# surefire loads to run JUnit), so that the ctest entries can run Maven
# offline (-o). Quick when the local repository (~/.m2) has them already.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
version=$(sed -n 's/^project(capsum VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A build of the whole reactor up to its tests, online, in a folder of its
# own: it resolves every plugin and dependency the offline build uses. The
# WebAssembly it compiles is a stand-in module (the real one is built by
# CMake); no test runs, so surefire's JUnit provider is fetched on its own.
printf '\0asm\1\0\0\0' > "$work/empty.wasm"
mvn -B -q -f "$here/pom.xml" "-Drevision=$version" "-Dcapsum.build=$work/build" \
  "-Dcapsum.wasm=$work/empty.wasm" -Dcapsum.cli=/bin/false \
  -DskipTests verify
surefire=$(sed -n '/<artifactId>maven-surefire-plugin</,/<version>/s/.*<version>\(.*\)<\/version>.*/\1/p' "$here/pom.xml")
mvn -B -q dependency:get "-Dartifact=org.apache.maven.surefire:surefire-junit-platform:$surefire"
