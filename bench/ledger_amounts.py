#!/usr/bin/env python3
"""Writes COUNT amounts shaped like a ledger's, one per line, the same on every
run: small and middling sums with cents, round sums, a few near the largest
amount, some credit notes (negative); CR LF on a tenth of the lines.
    bench/ledger_amounts.py COUNT > amounts.txt"""
import random
import sys

r = random.Random(20261217)
out = []
for _ in range(int(sys.argv[1])):
    k = r.randrange(100)
    if k < 40:   cents = r.randint(1, 99_999)
    elif k < 70: cents = r.randint(100_000, 99_999_999)
    elif k < 85: cents = r.randint(1, 99) * 10 ** r.randint(2, 9) * 100
    else:        cents = int(10 ** r.uniform(3, 15)) % 999_999_999_999_999 + 1
    sign = "-" if r.randrange(100) < 5 else ""
    end = "\r\n" if r.randrange(10) == 0 else "\n"
    out.append(f"{sign}{cents // 100}.{cents % 100:02d}{end}")
sys.stdout.write("".join(out))
