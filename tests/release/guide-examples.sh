#!/usr/bin/env bash
# The release guide (docs/release/README.txt) tells the truth: every capsum-cli
# command it shows, in both languages, is run as written with the built
# capsum-cli.exe under Wine (in a Chinese locale, as on a Chinese Windows), on
# small files of the names it uses, and must succeed and write what it says;
# no example leans on a shell's "<" or ">"; the files are checked with
# certutil, which Windows 7 has; the window's title it names is the program's.
#
#   guide-examples.sh GUIDE CAPSUM_CLI_EXE SOURCE_DIR WORK_DIR
set -uo pipefail
guide=$(realpath "$1")
cli=$(realpath "$2")
src=$(realpath "$3")
work=$4
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The commands: lines indented by eight blanks that start with capsum-cli, up
# to the first run of two blanks (the explanation after it) or the line's
# end; "capsum-cli: line 6: ..." is a message the guide shows, not a command.
mapfile -t commands < <(sed -n 's/^        \(capsum-cli\( [^ ]\+\)*\)\(  .*\)\?$/\1/p' "$guide")
[ "${#commands[@]}" -ge 20 ] || fail "only ${#commands[@]} capsum-cli examples found in $guide"
for command in "${commands[@]}"; do
  case " $command " in
    *" < "* | *" > "* | *" >> "* | *"|"*) fail "an example leans on the shell: $command" ;;
  esac
done

# What the examples read.
cd "$work" || exit 1
printf '1001.05\r\n-0.5\r\n' >金额.txt
cp 金额.txt amounts.txt
printf '1001.05\t壹仟零壹元零伍分\r\n100010.5\t人民币壹拾万零壹拾元伍角\n' >两列.txt
cp 两列.txt columns.txt
# As Notepad of Windows 7 saves UTF-8: a byte order mark, CR LF.
printf '\xEF\xBB\xBF1001.05\r\n-0.5\r\n' >记事本.txt
cp 记事本.txt notepad.txt

for command in "${commands[@]}"; do
  read -ra args <<<"$command"
  if ! "$src/scripts/wine-run.sh" "$cli" "${args[@]:1}" \
    </dev/null >stdout 2>stderr; then
    fail "'$command' exits $?: $(head -c 300 stderr)"
  elif [ -s stderr ]; then
    fail "'$command' writes to standard error: $(head -c 300 stderr)"
  elif [ "${args[1]:-}" = --read ] && [ "${args[2]:-}" = 壹仟零壹元零伍分整 ] && [ "$(cat stdout)" != 1001.05 ]; then
    fail "'$command' writes '$(cat stdout)', the guide says 1001.05"
  fi
done

# What they wrote.
expect() {  # file, its bytes as printf writes them
  local want
  want=$(printf "$2" | od -An -tx1)
  if [ ! -f "$1" ]; then fail "no $1"
  elif [ "$(od -An -tx1 <"$1")" != "$want" ]; then fail "$1: $(od -An -c <"$1" | sed -n 1,3p)"; fi
}
# Each output line ends as its input line did (the inputs' lines end in CR
# LF; the second line of the two columns in LF).
capitals='壹仟零壹元零伍分\r\n负伍角整\r\n'
expect 大写.txt "$capitals"
expect out.txt "$capitals"
expect 表格.txt '1001.05\t壹仟零壹元零伍分\r\n-0.5\t负伍角整\r\n'
expect table.txt '1001.05\t壹仟零壹元零伍分\r\n-0.5\t负伍角整\r\n'
gbk='\xD2\xBC\xC7\xAA\xC1\xE3\xD2\xBC\xD4\xAA\xC1\xE3\xCE\xE9\xB7\xD6\r\n\xB8\xBA\xCE\xE9\xBD\xC7\xD5\xFB\r\n'
expect 大写GBK.txt "$gbk"
expect gbk.txt "$gbk"
# --unit 圆 (the accountant's form): 整 after an amount that ends at 角, none after 分.
styled='壹仟零壹圆零伍分\r\n负伍角整\r\n'
expect 圆.txt "$styled"
expect rules.txt "$styled"
verdicts='1001.05\t壹仟零壹元零伍分\tok\r\n100010.5\t人民币壹拾万零壹拾元伍角\tsame-amount\n'
expect 核对.txt "$verdicts"
expect checked.txt "$verdicts"
# Notepad's file: the mark and CR LF come back.
expect 记事本大写.txt "\xEF\xBB\xBF$capitals"
expect notepad-capitals.txt "\xEF\xBB\xBF$capitals"

# The language of the messages and the help: the guide says how to choose it,
# in both its languages.
[ "$(grep -c -- '--lang' "$guide")" -ge 2 ] || fail "the guide does not say --lang in both languages"

# Checking the files: certutil, not Get-FileHash (PowerShell 4; Windows 7 has 2.0).
grep -q '^        certutil -hashfile capsum.exe SHA256' "$guide" || fail "the guide does not give certutil -hashfile"
grep -q '^ *Get-FileHash' "$guide" && fail "the guide gives Get-FileHash as a command"

# The titles it names are the program's own.
caption=$(sed -n 's/^ *\.caption = "\(.*\)",$/\1/p' "$src/programs/windows/ui/Form1.cpp")
title=$(sed -n 's/^inline constexpr char kApplicationTitle\[\] = "\(.*\)";$/\1/p' "$src/programs/windows/app/Startup.h")
for name in "$caption" "$title"; do
  [ -n "$name" ] || fail "the window's title not found in the sources"
  [ "$(grep -c "\"$name\"\|“$name”" "$guide")" -ge 2 ] || fail "the guide does not name '$name' in both languages"
done

if [ "$failures" -ne 0 ]; then
  echo "guide-examples: $failures check(s) failed; the files stay in $work" >&2
  exit 1
fi
echo "guide-examples: ${#commands[@]} examples ran as written"
cd / && rm -rf "$work"
