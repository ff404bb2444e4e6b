"""The package writes what capsum-cli writes, byte for byte: 200,000 seeded
amounts of every Python type, and capitals read and checked."""
import random
from decimal import Decimal

import capsum

SEED = 20261217
TOO_LARGE = "Amount too large: the largest is 9999999999999.99."


def by_size(value):
    """An exact amount that capsum refuses by its size alone."""
    if isinstance(value, Decimal):
        return value.is_finite() and not value.is_zero() and value.adjusted() >= 18
    return isinstance(value, int) and abs(value) >= 10 ** 18


def amount_texts(rng, n):
    """Figures as people and programs type them, and texts that are none."""
    # (No empty text: capsum-cli passes an empty line by, as a blank row.)
    fixed = ["0", "1001.05", "-0.5", "2.675", "1.005", "0.995", "0.125", "-0.004", "-0.005", "100010000",
             "9999999999999.99", "9999999999999.995", "10000000000000", "1e13", "1e400", "-1e400", "1e-400",
             "abc", " ", "1,5", "1,000.00", "1.2.3", "--1", "+1", " 12.5 ", "\t1", "1\x01", "\x7f", "1e",
             ".5", "5.", "-.5", "-0", "-0.00", "0.0000001", "1" * 400, "0." + "0" * 300 + "1", "壹",
             "12345678901234567890", "1e15", "5e-324", "1.7976931348623157e308", "nan", "inf", "１２",
             "1\x00", "\u3000", "7" * 100000]
    texts = list(fixed)
    while len(texts) < n:
        kind = rng.randrange(6)
        sign = rng.choice(["", "", "-", "+"])
        digits = str(rng.randrange(10 ** rng.randrange(1, 14)))
        if kind == 0:
            texts.append(sign + digits + "." + str(rng.randrange(100)).zfill(2))
        elif kind == 1:
            texts.append(sign + digits + "." + "".join(rng.choice("0123456789") for _ in range(rng.randrange(3, 25))))
        elif kind == 2:
            texts.append(sign + str(rng.randrange(1, 1000)) + rng.choice("eE") + str(rng.randrange(-20, 20)))
        elif kind == 3:
            texts.append(sign + str(rng.randrange(100)) + "." + str(rng.randrange(100)).zfill(2) + "5")
        elif kind == 4:
            texts.append(rng.choice(["", " ", "  "]) + sign + digits + rng.choice(["", " ", "\t"]))
        else:
            s = list(sign + digits + "." + str(rng.randrange(100)))
            s.insert(rng.randrange(len(s) + 1),
                     rng.choice(["x", ",", " ", "\x00", "\x1b", "e", ".", "-", "零", "\u00a0", "𝟙", "é"]))
            texts.append("".join(s))
    return texts


def ints(rng, n):
    values = [0, -1, 10 ** 13 - 1, 10 ** 13, -(10 ** 13) + 1, 2 ** 63, -(2 ** 63), 2 ** 64, 10 ** 308, 10 ** 309,
              -(10 ** 400), 10 ** 1000]
    while len(values) < n:
        values.append(rng.choice([1, -1]) * rng.randrange(10 ** rng.randrange(1, 17)))
    return values


def decimals(rng, n):
    values = [Decimal(s) for s in ("2.675", "1.005", "0.995", "-0", "1E+3", "1E-400", "1E+400", "0.00", "-0.005",
                                   "9999999999999.995", "9999999999999.994999", "123456789.123456789e2")]
    while len(values) < n:
        digits = rng.randrange(10 ** rng.randrange(1, 20))
        exponent = rng.randrange(-20, 6)
        values.append(Decimal(f"{rng.choice(['', '-'])}{digits}E{exponent}"))
        if rng.randrange(4) == 0:
            values.append(Decimal(rng.randrange(-10 ** 15, 10 ** 15)).scaleb(-rng.randrange(0, 5)))
    return values[:n]


def floats(rng, n):
    import struct
    values = [0.1, 0.1 + 0.2, 2.675, 1.005, 1e15, -0.0, 5e-324, 1.7976931348623157e308, 9999999999999.99,
              9999999999999.995, 1e16, 123456789012.34567]
    while len(values) < n:
        kind = rng.randrange(3)
        if kind == 0:
            values.append(rng.uniform(-1e13, 1e13))
        elif kind == 1:
            values.append(round(rng.uniform(-1e6, 1e6), rng.randrange(0, 4)))
        else:
            value = struct.unpack("<d", rng.getrandbits(64).to_bytes(8, "little"))[0]
            if value == value and value not in (float("inf"), float("-inf")):
                values.append(value)
    return values


def test_to_capitals_is_capsum_cli_on_200000_amounts(cli):
    rng = random.Random(SEED)
    values = amount_texts(rng, 80000) + ints(rng, 40000) + decimals(rng, 40000) + floats(rng, 40000)
    # What capsum-cli reads for each: the text itself, an int's digits, a
    # Decimal's str, a float's repr.
    lines = [v if isinstance(v, str) else (repr(v) if isinstance(v, float) else str(v)) for v in values]
    expected = cli.convert(lines)
    # An int or Decimal of 10**18 or more is too large by its size, where
    # capsum-cli, reading its digits, may say "Floating point overflow.".
    expected = [(None, TOO_LARGE) if by_size(v) else e for v, e in zip(values, expected)]
    differences = []
    for value, line, (capitals, message) in zip(values, lines, expected):
        try:
            got = (capsum.to_capitals(value), None)
        except capsum.Error as error:
            got = (None, str(error))
        if got != (capitals, message):
            differences.append((line[:80], got, (capitals, message)))
    assert not differences, (len(differences), differences[:10])
    # Both outcomes were met many times.
    assert sum(1 for c, _ in expected if c) > 150000 and sum(1 for c, _ in expected if not c) > 5000


def test_a_comma_separator_is_capsum_cli_separator_option(cli):
    rng = random.Random(SEED + 1)
    lines = [t.replace(".", ",") for t in amount_texts(rng, 10000)]
    expected = cli.convert(lines, ["--separator", ","])
    got = []
    for line in lines:
        try:
            got.append((capsum.to_capitals(line, separator=","), None))
        except capsum.Error as error:
            got.append((None, str(error)))
    assert got == expected


def capitals_texts(rng, n):
    variants = ["圆", "正", "貳", "萬", "一", "十", "x", " ", "\u3000", "\x01", "人民币", "零", "负", "整", "亿", "万",
                "元", "角", "分"]
    texts = ["整", "人民币：壹拾万柒仟圆正", "壹仟壹元整", "壹万亿元整"]
    while len(texts) < n:
        cents = rng.randrange(-10 ** rng.randrange(1, 16), 10 ** rng.randrange(1, 16))
        text = capsum.to_capitals(f"{cents / 100:.2f}" if abs(cents) < 10 ** 15 else "0")
        chars = list(text)
        op = rng.randrange(6)
        at = rng.randrange(len(chars) + 1)
        if op == 0:
            del chars[min(at, len(chars) - 1)]
        elif op == 1:
            chars.insert(at, chars[min(at, len(chars) - 1)])
        elif op == 2 and len(chars) > 1:
            i = min(at, len(chars) - 2)
            chars[i], chars[i + 1] = chars[i + 1], chars[i]
        elif op == 3:
            chars.insert(at, rng.choice(variants))
        if chars:  # (an empty line is passed by, see above)
            texts.append("".join(chars))
    return texts


def test_read_capitals_is_capsum_cli_read_on_30000_texts(cli):
    rng = random.Random(SEED + 2)
    texts = capitals_texts(rng, 30000)
    expected = cli.read(texts)
    got = []
    for text in texts:
        try:
            got.append((str(capsum.read_capitals(text)), None))
        except capsum.Error as error:
            got.append((None, str(error)))
    assert got == expected
    assert sum(1 for v, _ in expected if v) > 10000 and sum(1 for v, _ in expected if not v) > 5000


def test_check_is_capsum_cli_check_on_30000_pairs(cli):
    rng = random.Random(SEED + 3)
    figures = amount_texts(rng, 30000)
    capitals = capitals_texts(rng, 30000)
    pairs = []
    for i, figure in enumerate(figures):
        figure = figure.replace("\t", " ")[:1000]
        kind = rng.randrange(4)
        if kind == 3:
            # Other forms of the same amount, as people write them.
            try:
                text = capsum.to_capitals(figure)
            except capsum.Error:
                text = capitals[i]
            pairs.append((figure, rng.choice([text.replace("元", "圆"), text.replace("整", "正"), "人民币" + text])))
        elif kind == 0:
            try:
                pairs.append((figure, capsum.to_capitals(figure)))
            except capsum.Error:
                pairs.append((figure, capitals[i]))
        elif kind == 1:
            pairs.append((figure, capitals[i]))
        else:
            pairs.append((str(rng.randrange(10 ** 6)), capitals[i].replace("\t", "")))
    expected = cli.check(pairs)
    got = []
    for figure, text in pairs:
        result = capsum.check(figure, text)
        got.append((result.verdict.value, result.message or None))
    assert got == expected
    verdicts = {v for v, _ in expected}
    assert verdicts == {"ok", "same-amount", "mismatch", "error"}


STYLES = [dict(unit=u, closing=c, opening=o, rounding=r)
          for u in ("元", "圆") for c in ("program", "rules") for o in ("none", "人民币") for r in ("program", "digits")]


def cli_options(style):
    return [option for name, value in style.items() for option in ("--" + name, value)]


def test_every_style_is_capsum_cli_with_its_options(cli):
    rng = random.Random(SEED + 4)
    for style in STYLES:
        values = (amount_texts(rng, 4000) + ints(rng, 2000) + decimals(rng, 2000) + floats(rng, 2000))
        values = [v for v in values if not (isinstance(v, str) and len(v) > 1000)]
        lines = [v if isinstance(v, str) else (repr(v) if isinstance(v, float) else str(v)) for v in values]
        expected = cli.convert(lines, cli_options(style))
        expected = [(None, TOO_LARGE) if by_size(v) else e for v, e in zip(values, expected)]
        got = []
        for value in values:
            try:
                got.append((capsum.to_capitals(value, **style), None))
            except capsum.Error as error:
                got.append((None, str(error)))
        assert got == expected, style
        pairs = [(line, capitals or "") for line, (capitals, _) in zip(lines[:3000], expected)]
        pairs += [(line, capsum.to_capitals(line) if capitals else "") for line, (capitals, _) in
                  zip(lines[3000:6000], expected[3000:6000])]
        pairs = [(f.replace("\t", " "), c) for f, c in pairs]
        checked = cli.check(pairs, cli_options(style))
        assert [(r.verdict.value, r.message or None) for r in (capsum.check(f, c, **style) for f, c in pairs)] \
            == checked, style
