#!/usr/bin/env python3
# Writes core/CatalogueCp936.inc: the code page 936 bytes of every
# message of core/Catalogue.inc, English and Chinese, in its order.
# Run after changing a message:  python3 scripts/catalogue-cp936.py
import pathlib, re
here = pathlib.Path(__file__).resolve().parent.parent / "core"
source = (here / "Catalogue.inc").read_text(encoding="utf-8")
entry = re.compile(r'^CAPSUM_TEXT\((\w+), ("(?:[^"\\]|\\.)*"), ("(?:[^"\\]|\\.)*")\)$', re.M)

def literal(text):
    body = bytes(text[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
    out = ""
    for byte in body.encode("cp936"):
        out += chr(byte) if 0x20 <= byte < 0x7F and chr(byte) not in '"\\?' else "\\x%02X\"\"" % byte
    return '"' + out + '"'

lines = ["// Made by scripts/catalogue-cp936.py from Catalogue.inc: do not edit."]
for name, english, chinese in entry.findall(source):
    lines.append("CAPSUM_TEXT(%s, %s, %s)" % (name, literal(english), literal(chinese)))
(here / "CatalogueCp936.inc").write_text("\n".join(lines) + "\n", encoding="ascii")
