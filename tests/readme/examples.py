#!/usr/bin/env python3
"""The READMEs' capsum-cli examples tell the truth: every line of a code
block that runs capsum-cli with its result after a '#',

    capsum-cli 1001.05 -0.5          # 壹仟零壹元零伍分 / 负伍角整

is run as written (its arguments as a POSIX shell splits them) and must
write those lines, joined by " / ", and nothing on standard error. Lines
that read a file or a pipe, and comments that say something else than a
result (English or Chinese words), are not examples of this kind and are
left alone. The examples README.md gives are shared with README.zh-CN.md:
each of them stands there too, so that neither can change alone.

    examples.py CAPSUM_CLI SOURCE_DIR
"""
import os
import re
import shlex
import subprocess
import sys

# The READMEs of the faces people use most, and the two at the top.
READMES = ["README.md", "README.zh-CN.md", "programs/cli/README.md", "hosts/calc/README.md",
           "hosts/python/README.md", "hosts/sql/README.md", "hosts/web/README.md", "capi/README.md"]
# A result is what capsum writes: capitals (their characters, 人民币 and 负
# included), figures, and " / " between the lines.
RESULT = re.compile(r"^[零壹贰叁肆伍陆柒捌玖拾佰仟万亿元圆角分整负人民币0-9.\- /]+$")
EXAMPLE = re.compile(r"^\s*(?:\$ )?(?:\S*/)?(capsum-cli(?: .*?)?)\s+#\s+(.+?)\s*$")


def examples(path):
    """(line number, command, result) of each example in a code block."""
    found = []
    fenced = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.lstrip().startswith("```"):
                fenced = not fenced
                continue
            m = EXAMPLE.match(line) if fenced else None
            if not m:
                continue
            command, result = m.group(1), m.group(2)
            if any(c in command for c in "<>|") or "--input" in command or not RESULT.match(result):
                continue
            found.append((number, command, result))
    return found


def main():
    cli, source = sys.argv[1], sys.argv[2]
    # The results are capitals, whatever the language of messages; a fixed
    # locale keeps a message, if one came, comparable.
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES", "LANG")}
    failures = []
    counts = {}
    shared = {}
    for readme in READMES:
        path = os.path.join(source, readme)
        if not os.path.exists(path):
            failures.append("%s: missing" % readme)
            continue
        found = examples(path)
        counts[readme] = len(found)
        shared[readme] = {" ".join(shlex.split(c)) for _, c, _ in found}
        for number, command, result in found:
            args = shlex.split(command)[1:]
            done = subprocess.run([cli] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
            got = " / ".join(done.stdout.decode("utf-8", "replace").split("\n")[:-1])
            if done.returncode != 0 or done.stderr or got != result:
                failures.append("%s:%d: %s writes %r (exit status %d%s), the README says %r" % (
                    readme, number, command, got, done.returncode,
                    ", " + done.stderr.decode("utf-8", "replace").strip() if done.stderr else "", result))
    # Enough examples that a README that lost them all is noticed.
    for readme, least in (("README.md", 3), ("README.zh-CN.md", 8), ("programs/cli/README.md", 2)):
        if counts.get(readme, 0) < least:
            failures.append("%s: %d examples with their results, at least %d expected" % (
                readme, counts.get(readme, 0), least))
    missing = shared.get("README.md", set()) - shared.get("README.zh-CN.md", set())
    for command in sorted(missing):
        failures.append("README.zh-CN.md does not show README.md's example: %s" % command)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("ok: %s" % ", ".join("%s %d" % kv for kv in counts.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
