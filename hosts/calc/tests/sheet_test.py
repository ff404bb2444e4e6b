#!/usr/bin/env python3
"""Every function of the extension in the real Calc, against capsum-cli.

    sheet_test.py OXT CAPSUM_CLI LIBCAPSUM

One generated document (flat ODF, plain XML) holds the worked examples and
refusals, amounts typed as text, 20,000 seeded number cells, each row in one
of the 33 writing styles (every combination of the five writing choices,
figures read leniently in half of them, and the defaults named), capitals to read and to check against the row's
amount (every verdict occurs); the extension is installed into a fresh profile
as a person installs it, soffice converts the document to tab-separated text,
and every cell must be exactly what capsum-cli gives on the same input:
capitals or an error value (Err:502) where it refuses, its message word for
word, the amount it reads, its verdict. The same input is what Calc hands
the extension: a text cell's text, and for a number cell the text Calc
shows for it at full precision (its 15 significant digits, which the row's
last cell, =A&"", shows; checked here against the number's own digits)."""
import csv
csv.field_size_limit(1 << 30)
import decimal
import io
import os
import random
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import expect  # noqa: E402
import functions  # noqa: E402
from office import Office  # noqa: E402

ERROR = "Err:502"
FN = "ORG.CAPSUM.CALC.FUNCTIONS."  # the programmatic names a file stores
assert FN == (functions.IMPLEMENTATION + ".").upper()

# Amounts: the worked examples, rounding at half cents, the limits, refusals.
NUMBERS = [0.0, -0.0, 0.05, 0.5, 1.05, 1000.5, 1001.05, -0.004, 100010000.0, -100010000.0, 9999999999999.99,
           -9999999999999.99, 2.675, 1.005, 0.995, 0.125, -0.005, 1e-7, 5e-324, 10000000000000.0,
           9999999999999.995, 1e15, 1e300, -1.7976931348623157e308, 100000.0, 0.1 + 0.2, 60.07, 9080.0]
TEXTS = ["1001.05", " 12 ", "1e3", "abc", "1,000.00", "1,5", "-0.5", "+7", "1.", ".5", "0x10", "1e400", "1e-400",
         "9999999999999.995", "9999999999999.994", "10000000000000", "１２", "一二", "1 2", "--1", "1e", "e3",
         "1e13", "-0", "NaN", "inf", "2.675", "壹仟零壹元零伍分整",
         "7" * 1000, "8" * 1_000_000 + ".5", "x" * 1_000_000]
# Capitals to read and check: capsum's own, the forms people write, and wrong ones.
CAPITALS = ["壹仟零壹元零伍分整", "壹仟零壹元零伍分", "人民币壹仟零壹圆零伍分正", "壹仟壹元整", "负伍角整", "人民币负伍角整",
            "壹拾万柒仟圆正", "拾万元整", "贰元陆角柒分整", "壹亿零壹元整", "壹亿万零壹元整", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万"
            "玖仟玖佰玖拾玖元玖角玖分整", "壹拾兆元整", "", "abc", "1001.05", "整", "零元整", "貳參陸萬億圓", "壹 仟 元 整",
            "壹仟元整整", "兩元整", "民币壹元整"]
MEGABYTE_CAPITALS = "壹" * 1_000_000
SEED = 20261217


def seeded_numbers(count):
    r = random.Random(SEED)
    out = []
    for i in range(count):
        kind = i % 6
        if kind == 0:
            out.append(r.randint(-999999999999999, 999999999999999) / 100)
        elif kind == 1:
            out.append(float(r.randint(0, 10 ** r.randint(1, 13))))
        elif kind == 2:
            out.append(round(r.uniform(-100000, 100000), r.randint(3, 6)))
        elif kind == 3:
            out.append((r.randint(0, 10 ** 8) * 10 + 5) / 1000)  # half cents
        elif kind == 4:
            out.append(r.randint(1, 9) * 10.0 ** r.randint(-8, 16) * r.choice((1, -1)))
        else:
            out.append(r.uniform(-1e6, 1e6))
    return out


def shown(value):
    """A number as Calc hands it over, reckoned here independently of Calc:
    its shortest decimal text rounded half up to 15 significant digits, or
    that text whole where the rounding would pass the largest double."""
    exact = decimal.Decimal(repr(value))
    if exact == 0:
        return exact
    rounded = exact.quantize(decimal.Decimal(1).scaleb(exact.adjusted() - 14), decimal.ROUND_HALF_UP)
    return exact if abs(rounded) > decimal.Decimal(repr(sys.float_info.max)) else rounded


def number(text):
    try:
        return decimal.Decimal(text)
    except decimal.InvalidOperation:
        return None


def xml_text(text):
    # Blanks kept as typed: ODF collapses runs of blanks in text:p.
    return escape(text).replace(" ", "<text:s/>")


def fods(rows):
    """The document: one row per case."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
           ' xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"'
           ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
           ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
           ' xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"'
           ' xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"'
           ' xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"'
           ' office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">',
           '<office:automatic-styles><number:number-style style:name="N2"><number:number number:decimal-places="2"'
           ' number:min-decimal-places="2" number:min-integer-digits="1"/></number:number-style>'
           '<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N2"/>'
           '</office:automatic-styles>',
           '<office:body><office:spreadsheet><table:table table:name="capsum">']
    for n, (amount, capitals, style) in enumerate(rows, 1):
        args = "".join(';&quot;%s&quot;' % escape(w) for w in style) if any(style) else ""
        if isinstance(amount, float):
            a = '<table:table-cell office:value-type="float" office:value="%r"/>' % amount
        else:
            a = '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % xml_text(amount)

        def f(formula, style_name=None):
            s = ' table:style-name="%s"' % style_name if style_name else ""
            return '<table:table-cell%s table:formula="of:=%s"/>' % (s, formula)
        out.append("<table:table-row>" + a +
                   f("%sCAPITALS([.A%d])" % (FN, n)) +
                   f("%sCAPITALSMESSAGE([.A%d])" % (FN, n)) +
                   f("%sCAPITALS([.A%d]%s)" % (FN, n, args)) +
                   f("%sCAPITALSMESSAGE([.A%d]%s)" % (FN, n, args)) +
                   '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>'
                   % xml_text(capitals) +
                   f("%sREADCAPITALS([.F%d])" % (FN, n), "ce1") +
                   f("%sREADCAPITALSMESSAGE([.F%d])" % (FN, n)) +
                   f("%sCHECKCAPITALS([.A%d];[.F%d]%s)" % (FN, n, n, args)) +
                   f("%sCHECKCAPITALSMESSAGE([.A%d];[.F%d]%s)" % (FN, n, n, args)) +
                   f("[.A%d]&amp;&quot;&quot;" % n) +
                   "</table:table-row>")
    out.append("</table:table></office:spreadsheet></office:body></office:document>")
    return "\n".join(out)


def main():
    oxt, cli_path, library = sys.argv[1:4]
    cli = expect.Cli(cli_path, expect.Library(library))

    # The rows: each fixed amount with each style; then the seeded numbers, the
    # styles taking turns. Capitals to read: for the fixed rows a table, for
    # the seeded ones capsum's own for the row (ok), for the next row
    # (mismatch), written otherwise (same amount), cut short, or with 人民币.
    fixed = NUMBERS + TEXTS
    rows = []
    for i, amount in enumerate(fixed):
        # Megabyte amounts once, in the default style.
        styles = expect.STYLES if isinstance(amount, float) or len(amount) <= 1000 else [expect.DEFAULT]
        for s, style in enumerate(styles):
            rows.append([amount, CAPITALS[(i + s) % len(CAPITALS)], style])
    rows.append([1001.05, MEGABYTE_CAPITALS, expect.DEFAULT])
    seeded = seeded_numbers(20000)
    own = cli.convert([expect.plain(shown(x)) for x in seeded] + ["1"])
    for i, x in enumerate(seeded):
        mine, following = own[i][0] or "", own[i + 1][0] or ""
        capitals = [mine, following, mine.replace("元", "圆").replace("整", "正"), mine[1:], "人民币" + mine][i % 5]
        rows.append([x, capitals, expect.STYLES[i % len(expect.STYLES)]])

    office = Office("sheet")
    failures = 0
    try:
        office.install(oxt)
        document = office.path("cases.fods")
        with open(document, "w", encoding="utf-8") as f:
            f.write(fods(rows))
        office.give(document)
        written = office.convert(document, "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,true,false,false",
                                 "csv")
        with open(written, encoding="utf-8", newline="") as f:
            got = list(csv.reader(io.StringIO(f.read()), delimiter="\t", quotechar='"'))
        if len(got) != len(rows):
            print("FAIL: %d rows converted, %d written" % (len(got), len(rows)))
            return 1
        got = [row + [""] * (11 - len(row)) for row in got]

        # What Calc hands over for each amount (=A&""): a text as typed, a
        # number as its 15 significant digits.
        texts = [row[10] for row in got]
        for n, (amount, _, _) in enumerate(rows):
            if (texts[n] != amount) if isinstance(amount, str) else (number(texts[n]) != shown(amount)):
                failures += 1
                if failures <= 40:
                    print("FAIL: row %d: Calc hands %r over as %r" % (n + 1, amount if isinstance(
                        amount, float) else amount[:60], texts[n][:60]))

        expected = [[None] * 10 for _ in rows]
        for n, (capitals, message) in enumerate(cli.convert(texts)):
            expected[n][1] = capitals if capitals is not None else ERROR
            expected[n][2] = message
        for style in expect.STYLES:
            which = [n for n, row in enumerate(rows) if row[2] == style]
            for n, (capitals, message) in zip(which, cli.convert([texts[n] for n in which], style)):
                expected[n][3] = capitals if capitals is not None else ERROR
                expected[n][4] = message
            for n, (verdict, message) in zip(which, cli.check([(texts[n], rows[n][1]) for n in which], style)):
                expected[n][8] = verdict
                expected[n][9] = message
        for n, (figure, message) in enumerate(cli.read([row[1] for row in rows])):
            expected[n][5] = rows[n][1]
            # Empty capitals read as an empty cell: nothing to say.
            expected[n][6] = figure if figure is not None else ERROR if rows[n][1] else ""
            expected[n][7] = message if rows[n][1] else ""
        names = ["amount", "CAPITALS", "CAPITALSMESSAGE", "CAPITALS styled", "CAPITALSMESSAGE styled", "capitals",
                 "READCAPITALS", "READCAPITALSMESSAGE", "CHECKCAPITALS", "CHECKCAPITALSMESSAGE"]
        counts = {}
        for n, (row, want) in enumerate(zip(got, expected)):
            for col in range(1, 10):
                if row[col] != want[col]:
                    failures += 1
                    if failures <= 40:
                        print("FAIL: row %d (%r, style %s), %s: Calc %r, capsum-cli %r" % (
                            n + 1, texts[n][:60], "/".join(rows[n][2]), names[col], row[col][:200],
                            want[col][:200]))
            counts[want[8]] = counts.get(want[8], 0) + 1
            counts["refused" if want[1] == ERROR else "converted"] = counts.get(
                "refused" if want[1] == ERROR else "converted", 0) + 1
        if not all(counts.get(v, 0) for v in ("ok", "same-amount", "mismatch", "error", "refused", "converted")):
            print("FAIL: not every verdict and outcome occurs: %s" % counts)
            failures += 1
        print("%d rows, %d cells compared with capsum-cli, %s" % (
            len(rows), len(rows) * 9,
            ", ".join("%s %d" % kv for kv in sorted(counts.items()))))
    finally:
        office.close(keep=failures > 0)
    if failures:
        print("FAIL: %d cells differ" % failures)
        return 1
    print("ok: every cell is what capsum-cli gives")
    return 0


if __name__ == "__main__":
    sys.exit(main())
