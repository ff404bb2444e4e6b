#!/usr/bin/env python3
"""capsum-cli and the C face write the same bytes.

Feeds the same seeded lines to capsum-cli and to capi_lines (capsum-cli's
modes written again in C on top of capsum.h) in every mode and both
encodings, and compares standard output, standard error and the exit status
byte for byte. The lines: amounts of every shape (plain, long fractions, half
cents, exponents, too large, overflowing, not numbers, control characters,
invalid bytes, a long line), capitals as capsum-cli writes them and mutated
(a character dropped, doubled, swapped, replaced by a variant or a foreign
one), and check pairs of figures against right, wrong and broken capitals.

  identity.py CAPSUM_CLI CAPI_LINES [RUNNER]   (RUNNER: wine-run.sh for .exe)
"""
import random
import subprocess
import sys

SEED = 20261217


def amounts(rng, count):
    fixed = ["0", "1001.05", "-0.5", "2.675", "1.005", "0.995", "0.125", "-0.004", "-0.005", "100010000",
             "9999999999999.99", "9999999999999.995", "10000000000000", "1e13", "1e400", "-1e400", "1e-400", "\udcff\udcfe", "1\udc80",
             "abc", "", " ", "1,5", "1,000.00", "1.2.3", "--1", "+1", " 12.5 ", "\t1", "1\x01", "\x7f", "1e",
             ".5", "5.", "-.5", "-0", "-0.00", "0.0000001", "1" * 400, "0." + "0" * 300 + "1",
             "\u58f9", "12345678901234567890",
             "\uffe51,001.05", "1001.05\u5143", "\uff11\uff0e\uff15", "1,00.00", "RMB 5", "1.234,5", "1e15", "5e-324", "1.7976931348623157e308", "nan", "inf"]
    lines = list(fixed)
    for _ in range(count):
        kind = rng.randrange(6)
        sign = rng.choice(["", "", "-", "+"])
        if kind == 0:
            lines.append(sign + str(rng.randrange(10 ** rng.randrange(1, 14))) + "." +
                         str(rng.randrange(100)).zfill(2))
        elif kind == 1:
            lines.append(sign + str(rng.randrange(10 ** rng.randrange(1, 14))) + "." +
                         "".join(rng.choice("0123456789") for _ in range(rng.randrange(3, 25))))
        elif kind == 2:
            lines.append(sign + str(rng.randrange(1, 1000)) + "e" + str(rng.randrange(-20, 20)))
        elif kind == 3:
            lines.append(repr(rng.uniform(-1e13, 1e13)))
        elif kind == 4:
            lines.append(sign + str(rng.randrange(100)) + "." + str(rng.randrange(1000)).zfill(3)[:2] + "5")
        else:
            s = list(sign + str(rng.randrange(10 ** 8)) + "." + str(rng.randrange(100)))
            s.insert(rng.randrange(len(s) + 1), rng.choice(["x", ",", " ", "\x00", "\x1b", "e", ".", "-", "\u96f6"]))
            lines.append("".join(s))
    lines.append("7" * 200000)
    return lines


def mutate(rng, capitals):
    chars = list(capitals)
    variants = ["\u5706", "\u6b63", "\u8cb3", "\u842c", "\u4e00", "\u5341", "x", " ", "\u3000", "\x01", "\u4eba\u6c11\u5e01",
                "\u96f6", "\u8d1f", "\u6574", "\u4ebf", "\u4e07", "\u5143", "\u89d2", "\u5206"]
    op = rng.randrange(5)
    at = rng.randrange(len(chars) + 1)
    if op == 0 and chars:
        del chars[min(at, len(chars) - 1)]
    elif op == 1 and chars:
        chars.insert(at, chars[min(at, len(chars) - 1)])
    elif op == 2 and len(chars) > 1:
        i = min(at, len(chars) - 2)
        chars[i], chars[i + 1] = chars[i + 1], chars[i]
    else:
        chars.insert(at, rng.choice(variants))
    return "".join(chars)


def run(command, data):
    result = subprocess.run(command, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    return result.returncode, result.stdout, result.stderr


def main():
    cli, lines_program = sys.argv[1], sys.argv[2]
    runner = sys.argv[3:4]
    rng = random.Random(SEED)
    # Under Wine each run costs seconds of its own: fewer lines there.
    amount_lines = amounts(rng, 1000 if runner else 3000)
    # The capitals of every amount, as capsum-cli writes them (failures are empty lines).
    _, out, _ = run(runner + [cli], "\n".join(amount_lines).encode("utf-8", "surrogateescape") + b"\n")
    written = [line for line in out.decode("utf-8").split("\n")[:len(amount_lines)]]
    capitals = ["", "\u6574", "\u4eba\u6c11\u5e01\uff1a\u58f9\u62fe\u4e07\u67d2\u4edf\u5706\u6b63",
                "\u58f9\u4edf\u58f9\u5143\u6574", "\u58f9\u4e07\u4ebf\u5143\u6574"]
    checks = ["", "\t", "1001.05", "1001.05\t", "\t\u6574", "abc\t\u58f9\u4edf\u58f9\u5143\u6574"]
    for amount, text in zip(amount_lines, written):
        if not text or len(amount) > 1000:
            continue
        capitals.append(text)
        capitals.append(mutate(rng, text))
        checks.append(amount + "\t" + text)
        checks.append(amount + "\t" + mutate(rng, text))
        other = written[rng.randrange(len(written))]
        checks.append(amount + "\t" + other)
        checks.append(amount + "\t" + other + "\t" + text)
    checks.append("1" * 100000 + "\t" + "\u58f9" * 50000)
    for i in range(0, 200, 7):
        checks.append(amount_lines[i] + "\t" + mutate(rng, written[i] or "\u58f9\u5143\u6574"))

    def encode(lines, encoding):
        data = "\r\n".join(lines[:50]) + "\n" + "\n".join(lines[50:]) + "\n"
        if encoding == "utf-8":
            return data.encode("utf-8", "surrogateescape")
        return data.encode("gbk", "replace")

    failures = 0
    cases = 0
    runs = [(mode, lines, options)
            for mode, lines in (([], amount_lines), (["--read"], capitals), (["--check"], checks))
            for options in ([], ["--cp936"], ["--separator", ","])
            if not (mode == ["--read"] and options[:1] == ["--separator"])]
    if runner:
        # Under Wine each run starts a Windows process (seconds under load):
        # each mode once, each option once; the native build runs them all.
        runs = [runs[0], runs[4], runs[6], runs[7]]
    told_runs = []
    for mode, lines, options in runs:
        if True:
            data = encode(lines, "gbk" if options == ["--cp936"] else "utf-8")
            if options[:1] == ["--separator"]:
                data = data.replace(b".", b",")
            expected = run(runner + [cli] + mode + options, data)
            # The one difference by design: a figure the lenient reading would
            # take is told how to have it read, as each face asks for it:
            # capsum-cli's --lenient, the C face's style word figures=lenient.
            told = expected[2].count(b" --lenient")
            expected = (expected[0], expected[1], expected[2].replace(b" --lenient", b" figures=lenient"))
            if mode == [] and options == []:
                told_runs.append(told)
            actual = run(runner + [lines_program] + mode + options, data)
            cases += 1
            for what, a, b in (("exit status", expected[0], actual[0]), ("stdout", expected[1], actual[1]),
                               ("stderr", expected[2], actual[2])):
                if a != b:
                    failures += 1
                    print(f"FAIL {' '.join(mode + options) or 'convert'}: {what} differs")
                    if isinstance(a, bytes):
                        la, lb = a.split(b"\n"), b.split(b"\n")
                        for i, (x, y) in enumerate(zip(la, lb)):
                            if x != y:
                                print(f"  line {i + 1}:\n    capsum-cli: {x[:300]!r}\n    C face:     {y[:300]!r}")
                                break
                        else:
                            print(f"  {len(la)} lines against {len(lb)}")
                    else:
                        print(f"  {a} against {b}")
            print(f"{' '.join(mode + options) or 'convert'}: {len(lines)} lines, "
                  f"{len(expected[1]) + len(expected[2])} bytes compared")
    if told_runs and told_runs[0] == 0:
        failures += 1
        print("FAIL: no line was told of --lenient")
    if failures:
        print(f"{failures} differences")
        return 1
    print(f"{cases} runs identical")
    return 0


if __name__ == "__main__":
    sys.exit(main())
