#!/usr/bin/env bash
# The release archive built twice, from the same sources in two different
# folders, each with a build folder of its own: the two archives must be the
# same bytes. Then the archive itself: its name carries the project's version,
# it opens, holds exactly what it should with the commit's time on every
# entry, its SHA256SUMS check, its executables carry no link time, every
# entry's name is ASCII (Windows 7's Extract All ignores the UTF-8 flag), its
# README.txt is what Notepad reads right, and the capsum-cli.exe inside runs
# under Wine and names the version.
#
#   package-twice.sh SOURCE_DIR WORK_DIR
set -uo pipefail
src=$(cd "$1" && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

version=$(sed -n 's/^project(capsum VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || { echo "package-twice: no project version in $src/CMakeLists.txt" >&2; exit 1; }
name="capsum-$version-win64.zip"

# The second copy of the sources: the files of the working tree as they are
# (tracked or new, not ignored), at another path, without .git: its build
# takes the commit's time from SOURCE_DATE_EPOCH, the first from git itself.
copy="$work/second/a/longer/path/to/capsum-sources"
mkdir -p "$copy"
git -C "$src" ls-files -z --cached --others --exclude-standard |
  tar -C "$src" --null --ignore-failed-read -T - -cf - | tar -C "$copy" -xf - ||
  { echo "package-twice: cannot copy the sources" >&2; exit 1; }
epoch=$(git -C "$src" log -1 --format=%ct) || { echo "package-twice: $src is not a git checkout" >&2; exit 1; }

# Both at once, each with a quarter of the machine: the other tests of the
# run, some of them watching a window's timing, share it.
jobs=$(( ($(nproc) + 3) / 4 ))
(env -u SOURCE_DATE_EPOCH CAPSUM_JOBS=$jobs "$src/scripts/package.sh" "$work/first/out" "$work/first/build" \
  >"$work/first.log" 2>&1) &
first=$!
(SOURCE_DATE_EPOCH=$epoch CAPSUM_JOBS=$jobs "$copy/scripts/package.sh" "$work/second/out" \
  "$work/second/b/build-elsewhere" >"$work/second.log" 2>&1) &
second=$!
ok=1
wait "$first" || { echo "package-twice: the first build failed:" >&2; tail -n 30 "$work/first.log" >&2; ok=0; }
wait "$second" || { echo "package-twice: the second build failed:" >&2; tail -n 30 "$work/second.log" >&2; ok=0; }
[ "$ok" = 1 ] || exit 1

a="$work/first/out/$name"
b="$work/second/out/$name"
for zip in "$a" "$b"; do
  [ -f "$zip" ] || { echo "package-twice: no $zip (the archive's name must carry version $version)" >&2; exit 1; }
done
if cmp -s "$a" "$b"; then
  echo "ok: the two builds give the same archive ($(stat -c %s "$a") bytes)"
else
  fail "the two archives differ: $(cmp "$a" "$b" 2>&1 | sed -n 1p)"
  python3 -m zipfile -l "$a" >&2
  python3 -m zipfile -l "$b" >&2
fi

# The Calc extension written beside it: the same bytes too.
oxt="capsum-$version.oxt"
if [ ! -f "$work/first/out/$oxt" ] || [ ! -f "$work/second/out/$oxt" ]; then
  fail "no $oxt beside the archive"
elif cmp -s "$work/first/out/$oxt" "$work/second/out/$oxt"; then
  echo "ok: the two builds give the same $oxt"
else
  fail "the two $oxt differ: $(cmp "$work/first/out/$oxt" "$work/second/out/$oxt" 2>&1 | sed -n 1p)"
fi

# Opens, and the entries' checksums hold.
if python3 -m zipfile -t "$a" >/dev/null && python3 -m zipfile -l "$a"; then echo "ok: the archive opens"
else fail "python3 -m zipfile cannot read $a"; fi

# The entries, their times and permissions, and the executables' PE headers.
python3 - "$a" "$epoch" "$version" <<'PY' || failures=$((failures + 1))
import struct, sys, time, zipfile
path, epoch, version = sys.argv[1], int(sys.argv[2]), sys.argv[3]
bad = []
with zipfile.ZipFile(path) as z:
    names = [i.filename for i in z.infolist()]
    want = sorted(["README.txt", "SHA256SUMS", "capsum-cli.exe", "capsum.exe"])
    if names != want:
        bad.append(f"entries {names}, expected {want}")
    stamp = time.gmtime(epoch)[:5] + (time.gmtime(epoch)[5] // 2 * 2,)
    for i in z.infolist():
        if i.date_time != stamp:
            bad.append(f"{i.filename}: time {i.date_time}, the commit's is {stamp}")
        mode = (i.external_attr >> 16) & 0o777
        if mode != (0o755 if i.filename.endswith(".exe") else 0o644):
            bad.append(f"{i.filename}: mode {oct(mode)}")
        if not i.filename.isascii():
            bad.append(f"{i.filename}: a name that is not ASCII, which Windows 7's Extract All misspells")
    for exe in ("capsum.exe", "capsum-cli.exe"):
        data = z.read(exe)
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        stamp_pe = struct.unpack_from("<I", data, pe + 8)[0]
        symbols = struct.unpack_from("<I", data, pe + 12)[0]
        if data[pe:pe + 4] != b"PE\0\0" or stamp_pe != 0 or symbols != 0:
            bad.append(f"{exe}: link time {stamp_pe}, symbol table at {symbols} (both must be 0)")
    text = z.read("README.txt")
    if not text.startswith(b"\xef\xbb\xbf"):
        bad.append("README.txt: no UTF-8 byte order mark")
    if text.count(b"\n") != text.count(b"\r\n") or b"\r\n" not in text:
        bad.append("README.txt: not CR LF line ends throughout")
    body = text[3:].decode("utf-8")
    for needed in (f"capsum {version} 使用说明", f"capsum {version} - Read me (English)"):
        if needed not in body:
            bad.append(f"README.txt: no {needed!r}")
for b in bad:
    print("FAIL:", b, file=sys.stderr)
if not bad:
    print("ok: the entries, their ASCII names, time and permissions, the PE headers, README.txt")
sys.exit(1 if bad else 0)
PY

# SHA256SUMS checks against the extracted files; capsum-cli.exe runs.
x="$work/extracted"
python3 -m zipfile -e "$a" "$x"
if (cd "$x" && sha256sum --quiet -c SHA256SUMS); then echo "ok: SHA256SUMS checks"
else fail "SHA256SUMS does not check"; fi
said=$("$src/scripts/wine-run.sh" "$x/capsum-cli.exe" --version 2>&1)
if [ "$said" = "capsum-cli $version" ]; then echo "ok: capsum-cli.exe --version says '$said'"
else fail "capsum-cli.exe --version: '$said', expected 'capsum-cli $version'"; fi

if [ "$failures" -ne 0 ]; then
  echo "package-twice: $failures check(s) failed; the builds stay in $work" >&2
  exit 1
fi
rm -rf "$work"
echo "package-twice: all checks passed"
