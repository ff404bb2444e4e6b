"""capsum for Python, measured against the floor and against plain Python.

Prints, in one run:
  - to_capitals_many on 1,000,000 Decimals against [str(x) for x in values]
    (making one string per value is the floor in Python; goal <= 2x);
  - the same against a pure-Python integer-cents converter written below
    (goal: capsum at least 20x faster), which must write capsum's text for
    every amount measured (checked after the timing), and what 20x would
    leave a value beside the floor;
  - one to_capitals call against one str(Decimal) (goal <= 3x);
  - for the record, a float64 NumPy column and a list of str.
Each figure is the best of several runs.
"""
import random
import sys
import time
from decimal import ROUND_HALF_UP, Decimal

import capsum

N = 1_000_000
DIGITS = "零壹贰叁肆伍陆柒捌玖"
CENT = Decimal("0.01")


def pure_python(amount):
    """A plain integer-cents converter, as a Python programmer writes one:
    the Decimal rounded to cents, then the places walked with the 零 rules."""
    cents = int(amount.quantize(CENT, rounding=ROUND_HALF_UP).scaleb(2))
    if not -10 ** 15 < cents < 10 ** 15:
        raise ValueError("amount too large")
    negative = cents < 0
    cents = abs(cents)
    yuan, jiao, fen = cents // 100, cents // 10 % 10, cents % 10
    out = []
    if yuan:
        groups = [(yuan // 10 ** 8, "亿"), (yuan // 10 ** 4 % 10 ** 4, "万"), (yuan % 10 ** 4, "")]
        zero = False
        started = False
        for value, word in groups:
            if value == 0:
                if started:
                    zero = True
                continue
            for place, unit in ((1000, "仟"), (100, "佰"), (10, "拾"), (1, "")):
                digit = value // place % 10
                if digit == 0:
                    if started:
                        zero = True
                    continue
                if zero:
                    out.append("零")
                    zero = False
                out.append(DIGITS[digit] + unit)
                started = True
            out.append(word)
            zero = False  # no 零 before 亿 or 万: a group's trailing zeros say nothing
        out.append("元")
        if fen and not jiao:
            out.append("零")
    if jiao:
        out.append(DIGITS[jiao] + "角")
    if fen:
        out.append(DIGITS[fen] + "分")
    return ("负" if negative else "") + "".join(out) + "整"


def best(function, runs=5):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        result = function()
        del result  # its strings' freeing is part of the time, on both sides
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    rng = random.Random(2026)
    # Ledger amounts: mostly small, some large, two places, both signs.
    values = [Decimal(rng.randrange(-10 ** rng.randrange(3, 14), 10 ** rng.randrange(3, 14))).scaleb(-2)
              for _ in range(N)]
    to_str = best(lambda: [str(x) for x in values])
    many = best(lambda: capsum.to_capitals_many(values))
    one = best(lambda: [capsum.to_capitals(x) for x in values])
    pure = best(lambda: [pure_python(x) for x in values], runs=2)
    loop = best(lambda: [x for x in values])
    # The pure-Python converter writes capsum's text for every amount measured.
    plain, capitals = [pure_python(x) for x in values], capsum.to_capitals_many(values)
    if plain != capitals:
        i = next(i for i, (p, c) in enumerate(zip(plain, capitals)) if p != c)
        raise SystemExit(f"the pure-Python converter differs from capsum at {values[i]}: {plain[i]} {capitals[i]}")
    del plain, capitals

    print(f"capsum for Python {capsum.__version__}, CPython {sys.version.split()[0]}, {N:,} Decimals")
    print(f"  [str(x) for x in values]           {to_str * 1e9 / N:7.0f} ns a value")
    print(f"  to_capitals_many(values)           {many * 1e9 / N:7.0f} ns a value")
    print(f"  [to_capitals(x) for x in values]   {one * 1e9 / N:7.0f} ns a value")
    print(f"  pure-Python integer-cents          {pure * 1e9 / N:7.0f} ns a value")
    print(f"  [x for x in values] (the loop)     {loop * 1e9 / N:7.0f} ns a value")
    print(f"to_capitals_many / str:              {many / to_str:5.2f} x   (goal <= 2)")
    print(f"pure Python / to_capitals_many:      {pure / many:5.1f} x   (goal >= 20)")
    print(f"  20 x would leave {pure * 1e9 / N / 20:.0f} ns a value: "
          f"{pure / 20 / to_str:.2f} x the floor [str(x) for x in values]")
    print(f"one to_capitals / one str(Decimal):  {one / to_str:5.2f} x   (goal <= 3; the loop included in both)")
    print(f"  the same without the loop:         {(one - loop) / (to_str - loop):5.2f} x")

    # The same work in columns of 10,000, their strings dropped after each:
    # what a value costs when the memory of a million new strings is not
    # part of it.
    chunks = [values[i:i + 10000] for i in range(0, N, 10000)]
    to_str_warm = best(lambda: [len([str(x) for x in c]) for c in chunks])
    many_warm = best(lambda: [len(capsum.to_capitals_many(c)) for c in chunks])
    print(f"  in columns of 10,000: str {to_str_warm * 1e9 / N:.0f} ns, to_capitals_many "
          f"{many_warm * 1e9 / N:.0f} ns a value: {many_warm / to_str_warm:.2f} x")

    try:
        import numpy
    except ImportError:
        return
    column = numpy.array([float(v) for v in values])
    texts = [str(v) for v in values]
    floats_many = best(lambda: capsum.to_capitals_many(column))
    texts_many = best(lambda: capsum.to_capitals_many(texts))
    print(f"  to_capitals_many(float64 array)    {floats_many * 1e9 / N:7.0f} ns a value "
          f"({N / floats_many / 1e6:.1f} million a second)")
    print(f"  to_capitals_many(list of str)      {texts_many * 1e9 / N:7.0f} ns a value")


if __name__ == "__main__":
    main()
