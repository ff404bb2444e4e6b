#!/usr/bin/env python3
"""Writes the lines of a --check column: each figure, a tab, and the capitals
of the same line of CAPITALS (what capsum-cli writes for the figures, UTF-8).
With --variants every capitals text is written another way people write the
same amount, in turn and seeded, the same on every run: 人民币： in front; 圆
for 元 and 正 for 整; 整 left out; blanks around the text and before 整.
    bench/check_pairs.py FIGURES CAPITALS [--variants] > pairs.tsv"""
import random
import sys

figures = open(sys.argv[1], encoding="utf-8", newline="").read().splitlines()
capitals = open(sys.argv[2], encoding="utf-8").read().splitlines()
variants = "--variants" in sys.argv[3:]
r = random.Random(20261218)
out = []
for figure, text in zip(figures, capitals):
    if variants:
        body = text[:-1]  # without 整
        k = r.randrange(4)
        if k == 0:   text = "人民币：" + text
        elif k == 1: text = body.replace("元", "圆") + "正"
        elif k == 2: text = body
        else:        text = " " + body + " 整"
    out.append(f"{figure}\t{text}\n")
sys.stdout.write("".join(out))
