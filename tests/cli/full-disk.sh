#!/usr/bin/env bash
# full-disk.sh CAPSUM_CLI: capsum-cli --output on a disk that is really full,
# a tmpfs of 64 KiB mounted in a mount namespace of this test's own (so that
# nobody else sees it, and it goes away with the test, however the test
# ends). The old output file must stay whole, no new file may be left beside
# it, and the message must give the system's reason; with room enough, the
# results replace the file. Mounting needs root (as CI runs) or a user
# namespace of its own: where neither can be made, the test says so and is
# skipped (77).
# (The cli tests themselves make the same failure without privileges, under
# a file size limit.)
set -euo pipefail
cli=$1
if [ "${CAPSUM_FULL_DISK_NAMESPACE:-}" != 1 ]; then
  for how in "" "--user --map-root-user"; do
    # shellcheck disable=SC2086 # $how is options, or none
    if unshare $how --mount --propagation private true 2>/dev/null; then
      CAPSUM_FULL_DISK_NAMESPACE=1 exec unshare $how --mount --propagation private "$0" "$@"
    fi
  done
  echo "SKIP: no mount namespace can be made here (it takes root, or user namespaces)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/capsum-full-disk.XXXXXX")
disk="$work/disk"
mkdir "$disk"
trap 'umount "$disk" 2>/dev/null || true; rm -rf "$work"' EXIT
if ! mount -t tmpfs -o size=64k,mode=0755 tmpfs "$disk"; then
  echo "SKIP: no tmpfs can be mounted here"
  exit 77
fi
fail() { echo "FAIL: $*"; exit 1; }

before='the results of the last run'
# 2,000 amounts whose capitals take some 190 KB: three times the disk.
for _ in $(seq 2000); do echo 9999999999999.99; done > "$work/many"
echo 1001.05 > "$work/one"

printf '%s\n' "$before" > "$disk/out.txt"
chmod 0640 "$disk/out.txt"
status=0
"$cli" --input "$work/many" --output "$disk/out.txt" 2> "$work/err" || status=$?
[ "$status" = 3 ] || fail "exit status $status on a full disk, not 3"
said=$(cat "$work/err")
want="capsum-cli: cannot write '$disk/out.txt': No space left on device"
[ "$said" = "$want" ] || fail "said '$said', not '$want'"
[ "$(cat "$disk/out.txt")" = "$before" ] || fail "the old output file was not left as it was"
[ "$(stat -c %a "$disk/out.txt")" = 640 ] || fail "the old output file's mode changed"
left=$(ls -A "$disk")
[ "$left" = out.txt ] || fail "left beside it: $left"
echo "ok: a full disk leaves the old file whole, nothing beside it, and says: $said"

# Room enough: replaced, with its mode.
"$cli" --input "$work/one" --output "$disk/out.txt"
[ "$(cat "$disk/out.txt")" = 壹仟零壹元零伍分 ] || fail "the results did not replace the file"
[ "$(stat -c %a "$disk/out.txt")" = 640 ] || fail "the replaced file's mode changed"
left=$(ls -A "$disk")
[ "$left" = out.txt ] || fail "left beside it: $left"
echo "ok: with room, the results replace the file, mode kept"
