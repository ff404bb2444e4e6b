#!/usr/bin/env python3
"""The extension as a person uses it, through python3-uno in the real Calc:

    uno_test.py OXT CAPSUM_CLI LIBCAPSUM OUT_DIR README

- formulas typed with the display names (CAPITALS, READCAPITALS, ...)
  compute what capsum-cli gives, on numbers, texts, hostile texts (control
  characters, NUL, a megabyte), in every writing style; a style word that is
  none of capsum-cli's is an error value, and the message says the choices;
- with LibreOffice's locale setting changed to one with a decimal comma, a
  text amount is read with ',' (capsum-cli --separator ,);
- the document saved as .ods (which stores the programmatic names) and as
  .xlsx, loaded again and recalculated, shows the same texts;
- ranges, array formulas and empty cells as Calc's own one-cell functions
  take them (a table of cases);
- the function wizard lists every function with its arguments in order,
  their descriptions and which may be left out;
- the README's side-by-side table is what this Calc writes ([DBNum2],
  [NatNum12 formal CNY], CAPITALS), and its picture is taken here: both are
  written to OUT_DIR (side-by-side.md, calc-sheet.png)."""
import json
import os
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import expect  # noqa: E402
import functions  # noqa: E402
from office import Office, uno_client  # noqa: E402

ERROR_CODE = 502  # Err:502, an invalid argument: what Calc shows for an amount capsum refuses

NUMBERS = [1001.05, -0.5, 2.675, 0.0, 1e15, 9999999999999.99, 100010000.0, 0.1 + 0.2]
TEXTS = ["1001.05", " 12 ", "1e3", "abc", "1,5", "1,000.00", "1\x01", "\x00", "1\x7f",
         "\u00a01", "x" * 1_000_000, "9" * 400]
CAPITALS = ["壹仟零壹元零伍分整", "人民币壹仟零壹圆零伍分正", "壹仟壹元整", "负伍角整", "\x00",
            "壹\x01元整", "abc", "零元整", "壹" * 1_000_000]
COMMA = [("1,5", "壹元伍角整"), ("1.5", "壹元伍角整"), (" 2,75 ", "贰元柒角伍分整"), ("1.000,00", "壹仟元整"),
         ("-0,5", "负伍角整"), ("1001,05", "壹仟零壹元零伍分整")]
SIDE_BY_SIDE = [1001.05, 100000.0, -1234.56, 0.5, 1000.5, 100010000.0, 9999999999999.99]
PICTURE = [["摘要", "金额", "大写 CAPITALS", 'CAPITALS(…;"圆";"rules";"人民币")', "CAPITALSMESSAGE"],
           ["办公用品", 1001.05], ["差旅费", 2500.0], ["预付款", 100010.5], ["退款", -0.5],
           ["手续费", 60.07], ["货款", "1,000.00"]]
# Formulas alone, and what each must show: a text, or Err:502.
FORMULAS = [('=CAPITALS(1001.05;"x")', None), ('=CAPITALSMESSAGE(1001.05;"x")', "unit must be 元 or 圆, not 'x'."),
            ('=CAPITALS(1001.05;;"整")', None),
            ('=CAPITALSMESSAGE(1001.05;;"整")', "closing must be program, rules, 程序 or 规范, not '整'."),
            ('=CAPITALS(1001.05;;;"RMB")', None), ('=CAPITALSMESSAGE(1;;;1)', "opening must be none, 人民币 or 无, not '1'."),
            ('=CHECKCAPITALS(2.675;"贰元陆角捌分整";;;;"Digits")', None),
            ('=CHECKCAPITALSMESSAGE(2.675;"贰元陆角捌分整";;;;"Digits")', "rounding must be program, digits, 程序 or 按位, not 'Digits'."),
            ('=CAPITALS(1680.32;;;;;"write")', "壹仟陆佰捌拾元零叁角贰分"),
            ('=CAPITALSMESSAGE(1680.32;;;;;"yes")', "zero must be omit, write, 省略 or 写零, not 'yes'."),
            # The accountant's form by default; the window's through closing and rounding "program".
            ('=CHECKCAPITALS(2.675;"贰元陆角捌分";;;;"digits")', "ok"),
            ('=CAPITALS(2.675;"";"";"";"digits")', "贰元陆角捌分"),
            ('=CAPITALS(2.675)', "贰元陆角捌分"),
            ('=CAPITALS(0)', "零元整"),
            ('=CAPITALS(2.675;;"program";;"program")', "贰元陆角柒分整"),
            ('=CAPITALS(0;;"程序";;"程序")', "整"),
            ('=CHECKCAPITALS(1001.05;"壹仟零壹元零伍分整";;"program";;"program")', "ok"),
            ('=CHECKCAPITALS(1001.05;"壹仟零壹元零伍分整")', "same-amount"),
            ('=CAPITALS("￥1,001.05";;;;;;"lenient")', "壹仟零壹元零伍分"),
            ('=CAPITALS("１００１．０５元";;"program";;;;"lenient")', "壹仟零壹元零伍分整"),
            ('=CAPITALS("1,000.00")', None),
            ('=CAPITALSMESSAGE("1,000.00")',
             "'1,000.00' is not a valid floating point value: digit grouping is not read: write 1000.00 or use "
             "figures=lenient."),
            ('=CAPITALSMESSAGE("1,00.00";;;;;;"lenient")',
             "'1,00.00' is not a valid floating point value: its digit grouping is malformed: groups of three digits "
             "stand before the separator, as in 1,234,567.89."),
            ('=CAPITALSMESSAGE(1;;;;;;"loose")', "figures must be strict or lenient, not 'loose'."),
            ('=CHECKCAPITALS("RMB 1,000";"壹仟元整";;;;;;"lenient")', "ok"),
            ('=CAPITALS(1001.05;"圆";"rules";"人民币")', "人民币壹仟零壹圆零伍分"),
            ("=READCAPITALS(1001.05)", None), ("=CAPSUMVERSION()", "@VERSION@")]
# Ranges, array formulas and empty cells, as Calc's own one-cell functions
# take them: the cells set (the others empty), and each formula with the
# cell or cells it is entered in (an array formula over them when marked),
# and what each of those cells must show (None: an error value).
GRID_VALUES = {"A1": 1001.05, "A2": 2.675, "A4": "abc", "A5": 2.6750000000000003, "F1": "壹仟零壹元零伍分",
               "F2": "贰元陆角捌分", "H1": "圆", "H2": "rules", "J1": 0.0,
               "J2": -5e-324, "A6": 1234567.891}
# Formats of those cells (what the cell shows is not what it hands over).
GRID_FORMATS = {"A6": '[$¥-804]#,##0.00'}
ARRAY = True
GRID = [
    # A range cut to the formula's row; outside it, Calc's error value.
    ("P2", "=CAPITALS(A$1:A$3)", not ARRAY, ["贰元陆角捌分"]),
    ("P3", "=CAPITALS(A$1:A$3)", not ARRAY, [""]),
    ("P6", "=CAPITALS(A$1:A$3)", not ARRAY, [None]),
    ("P4", "=CAPITALSMESSAGE(A$1:A$5)", not ARRAY, ["'abc' is not a valid floating point value."]),
    ("T2", "=READCAPITALS(F$1:F$3)", not ARRAY, ["2.68"]),
    ("V2", "=CHECKCAPITALS(A$1:A$3;F$1:F$3)", not ARRAY, ["ok"]),
    # An array formula: one result for each cell.
    ("Q1:Q3", "=CAPITALS(A1:A3)", ARRAY, ["壹仟零壹元零伍分", "贰元陆角捌分", ""]),
    ("R1", "=SUMPRODUCT(LEN(CAPITALS(A1:A2)))", ARRAY, ["14"]),
    ("U1:U3", "=READCAPITALS(F1:F3)", ARRAY, ["1001.05", "2.68", ""]),
    ("W1:W3", "=CHECKCAPITALS(A1:A3;F1:F3)", ARRAY, ["ok", "ok", ""]),
    ("Y1:Y3", "=CAPITALSMESSAGE(A3:A5)", ARRAY, ["", "'abc' is not a valid floating point value.", ""]),
    # An empty style cell (and the number 0, which Calc hands over for one)
    # keeps the default.
    ("S1", "=CAPITALS(A1;N2)", not ARRAY, ["壹仟零壹元零伍分"]),
    ("S2", "=CAPITALSMESSAGE(A1;N2;N2;N2;N2)", not ARRAY, [""]),
    ("S3", "=CAPITALS(A1;J1;N2;N2;N2)", not ARRAY, ["壹仟零壹元零伍分"]),
    ("S6", "=CHECKCAPITALS(A1;F1;N2;N2;N2;N2)", not ARRAY, ["ok"]),
    # An empty amount, capitals or check row: an empty cell.
    ("S4", "=CAPITALS(A3)", not ARRAY, [""]),
    ("S5", '=CAPITALSMESSAGE(A3;"x")', not ARRAY, [""]),
    ("T3", "=READCAPITALS(F3)", not ARRAY, [""]),
    ("T4", "=READCAPITALSMESSAGE(F3)", not ARRAY, [""]),
    ("V3", "=CHECKCAPITALS(A3;F3)", not ARRAY, [""]),
    ("V4", "=CHECKCAPITALSMESSAGE(A3;F3)", not ARRAY, [""]),
    ("V5", "=CHECKCAPITALS(A3;F1)", not ARRAY, ["error"]),
    ("V6", "=CHECKCAPITALSMESSAGE(A1;F3)", not ARRAY, ["'' is not well-formed capitals: it says no amount."]),
    # A style argument given a range: one cell is that cell; more are refused
    # by the argument's name.
    ("X1", "=CAPITALSMESSAGE(A1;H1:H2)", not ARRAY, ["unit is given a range of 2 cells where one word is meant."]),
    ("X2", "=CAPITALS(A1;H1:H2)", not ARRAY, [None]),
    ("X3", "=CAPITALS(A1;H1:H1)", not ARRAY, ["壹仟零壹圆零伍分"]),
    ("X4", "=CHECKCAPITALSMESSAGE(A1;F1;;H1:H2)", not ARRAY,
     ["closing is given a range of 2 cells where one word is meant."]),
    # Another number where a word is meant is refused as the word it is: its
    # shortest text, the longest any double has.
    ("X6", "=CAPITALSMESSAGE(A1;J2)", not ARRAY,
     ["unit must be 元 or 圆, not '%s'." % expect.shortest_text(-5e-324)]),
    # A number cell in a currency format with grouping: its value, not the
    # text the format shows (¥1,234,567.89), as before.
    ("X7", "=CAPITALS(A6)", not ARRAY, ["壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"]),
    ("X8", "=A6", not ARRAY, ["¥1,234,567.89"]),  # the format is there
    # A number is converted as Calc shows it: the double next above 2.675
    # shows as 2.675, rounded on those digits to 2.68 (as a cell formatted
    # 0.00 shows it); the window's rounding gives 2.67.
    ("X5", "=CAPITALS(A5)", not ARRAY, ["贰元陆角捌分"]),
    ("X9", '=CAPITALS(A5;;"program";;"program")', not ARRAY, ["贰元陆角柒分整"]),
]
BEGIN, END = "<!-- calc.uno: side-by-side -->", "<!-- /calc.uno -->"


def rows_of(amounts, capitals_list):
    rows = []
    for i, amount in enumerate(amounts):
        rows.append({"kind": "number" if isinstance(amount, float) else "text", "amount": amount,
                     "capitals": capitals_list[i % len(capitals_list)],
                     "style": expect.STYLES[i % len(expect.STYLES)]})
    return rows


def expected_rows(cli, rows, seen, separator):
    """What capsum-cli gives for each row, given what Calc hands over for the
    amount (the row's last cell, =A&""): a text as typed, a number as the text
    Calc shows for it, with the decimal separator of the locale setting."""
    texts = [row[10]["string"] for row in seen]
    out = []
    for n, r in enumerate(rows):
        sep = separator
        capitals, message = cli.convert([texts[n]], separator=sep)[0]
        styled, styled_message = cli.convert([texts[n]], tuple(r["style"]), separator=sep)[0]
        figure, read_message = cli.read([r["capitals"]])[0]
        verdict, check_message = cli.check([(texts[n], r["capitals"])], tuple(r["style"]), separator=sep)[0]
        out.append([texts[n], capitals, message, styled, styled_message, r["capitals"], figure, read_message,
                    verdict, check_message])
    return out


def compare(label, got, want, failures):
    for n, (row, expected) in enumerate(zip(got, want)):
        for col in range(1, 10):
            cell = row[col]
            if expected[col] is None:  # refused: an error value
                ok = cell["error"] == ERROR_CODE
                shown = "error %d" % cell["error"]
            else:
                ok = cell["error"] == 0 and cell["string"] == expected[col]
                shown = cell["string"] if not cell["error"] else "error %d" % cell["error"]
            if not ok:
                failures.append("%s: row %d (%r), column %d (%s): Calc %r, capsum-cli %r" % (
                    label, n + 1, expected[0][:40], col + 1, row[col]["formula"][:60], shown[:160],
                    (expected[col] or "an error value")[:160]))


# Formulas whose text depends on the interface's language, with the
# capsum-cli options and line that say the same (None: its output line).
LANGUAGES = [
    ('=CAPITALSMESSAGE("abc")', [], "abc"),
    ('=CAPITALSMESSAGE("1e13")', [], "1e13"),
    ('=READCAPITALSMESSAGE("壹仟壹元整")', ["--read"], "壹仟壹元整"),
    ('=CHECKCAPITALSMESSAGE("9080";"玖仟捌佰元整")', ["--check"], "9080\t玖仟捌佰元整"),
    # The Chinese style words, in every language alike.
    ('=CAPITALS("1001.05";;"规范")', ["--closing", "rules", "--output-line"], "1001.05"),
    ('=CAPITALS("2.675";;;;"按位")', ["--rounding", "digits", "--output-line"], "2.675"),
    ('=CAPITALS("1680.32";;;;;"写零")', ["--zero", "write", "--output-line"], "1680.32"),
    ('=CAPITALS("-0.5";;;"无")', ["--opening", "none", "--output-line"], "-0.5"),
    ('=CAPITALS("-0.5";;"程序";"人民币";"程序";"省略")', ["--opening", "人民币", "--output-line"], "-0.5"),
]


def cli_said(cli_path, options, line):
    """capsum-cli's message for the line ("--output-line": its output)."""
    output = "--output-line" in options
    options = [o for o in options if o != "--output-line"]
    done = subprocess.run([cli_path] + options, input=(line + "\n").encode("utf-8"), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    if output:
        return done.stdout.decode("utf-8").rstrip("\n")
    said = done.stderr.decode("utf-8").split("\n")[0]
    for prefix in ("capsum-cli: line 1: ", "capsum-cli: 第 1 行："):
        if said.startswith(prefix):
            return said[len(prefix):]
    raise RuntimeError("capsum-cli said %r" % said)


def main():
    oxt, cli_path, library, out_dir, readme = sys.argv[1:6]
    cli = expect.Cli(cli_path, expect.Library(library))
    typed = rows_of(NUMBERS + TEXTS, CAPITALS)
    comma = [{"kind": "text", "amount": a, "capitals": c, "style": list(expect.DEFAULT)} for a, c in COMMA] + \
        [{"kind": "number", "amount": 1001.05, "capitals": "壹仟零壹元零伍分整", "style": list(expect.DEFAULT)}]
    picture = [PICTURE[0]] + [row + ["=CAPITALS(B%d)" % n, '=CAPITALS(B%d;"圆";"rules";"人民币")' % n,
                                     "=CAPITALSMESSAGE(B%d)" % n] for n, row in enumerate(PICTURE[1:], 2)]
    version = subprocess.run([cli_path, "--version"], stdout=subprocess.PIPE, check=True).stdout.decode().split()[-1]
    cases = {"formulas": [f for f, _ in FORMULAS], "typed": typed, "comma": comma, "side_by_side": SIDE_BY_SIDE,
             "languages": [f for f, _, _ in LANGUAGES],
             "picture": picture, "grid": {"values": GRID_VALUES, "formats": GRID_FORMATS,
                                                      "formulas": [g[:3] for g in GRID]}}

    office = Office("uno")
    failures = []
    try:
        office.install(oxt)
        cases_path = office.path("cases.json")
        with open(cases_path, "w", encoding="utf-8") as f:
            json.dump(cases, f)
        office.give(cases_path)
        results_path = office.path("results.json")
        run = uno_client(office, os.path.join(os.path.dirname(os.path.abspath(__file__)), "uno_client.py"),
                         cases_path, results_path)
        if run.returncode != 0 or not os.path.exists(results_path):
            print(run.stdout.decode(errors="replace"), run.stderr.decode(errors="replace")[-5000:])
            print("FAIL: the python3-uno client failed (exit status %d)" % run.returncode)
            return 1
        with open(results_path, encoding="utf-8") as f:
            results = json.load(f)

        # Typed with display names: what capsum-cli gives.
        want = expected_rows(cli, typed, results["typed"], ".")
        compare("typed", results["typed"], want, failures)
        for r, row in enumerate(results["typed"]):
            if not row[1]["formula"].startswith("=CAPITALS("):
                failures.append("typed: row %d: the formula reads %r, not with its display name" % (
                    r + 1, row[1]["formula"]))
        # Saved and loaded again: the same texts. Not for the rows with control
        # characters (neither file format can hold them) or texts longer than
        # 32,767 characters (the most an .xlsx cell holds).
        def storable(row):
            texts = [row["amount"] if row["kind"] == "text" else "", row["capitals"]]
            return all(len(t) <= 32767 and not any(ord(ch) < 0x20 or ord(ch) == 0x7F for ch in t) for t in texts)
        for name in ("saved.ods", "saved.xlsx"):
            for r, (a, b) in enumerate(zip(results["typed"], results[name])):
                if not storable(typed[r]):
                    continue
                for c in range(1, 10):
                    if (a[c]["string"], a[c]["error"]) != (b[c]["string"], b[c]["error"]):
                        failures.append("%s: row %d, column %d: %r before, %r after" % (
                            name, r + 1, c + 1, a[c]["string"][:80] or a[c]["error"],
                            b[c]["string"][:80] or b[c]["error"]))
        with zipfile.ZipFile(office.path("saved.ods")) as z:
            content = z.read("content.xml").decode("utf-8")
        stored = (functions.IMPLEMENTATION + ".capitals").upper()
        if "of:=%s([.A1])" % stored not in content:
            failures.append("saved.ods: no formula of:=%s([.A1]) in content.xml" % stored)

        # Formulas alone.
        for (formula, want), got in zip(FORMULAS, results["formulas"]):
            want = want.replace("@VERSION@", version) if want else want
            if (want is None and got["error"] != ERROR_CODE) or (want is not None and (
                    got["error"] or got["string"] != want)):
                failures.append("%s shows %r (error %d), expected %r" % (formula, got["string"], got["error"],
                                                                         want or "Err:502"))

        # A decimal comma.
        compare("comma", results["comma"], expected_rows(cli, comma, results["comma"], ","), failures)
        for r, row in enumerate(results["comma"]):
            if comma[r]["kind"] == "number" and row[10]["string"] != expect.plain(
                    expect.decimal.Decimal(repr(comma[r]["amount"]))).replace(".", ","):
                failures.append("comma: Calc hands %r over as %r" % (comma[r]["amount"], row[10]["string"]))

        # The interface's language: the messages in it, capsum-cli --lang's words.
        for tag, lang in (("zh-CN", "zh"), ("en-US", "en"), ("zh-TW", "zh")):
            for (formula, options, line), got in zip(LANGUAGES, results["languages"][tag]):
                want = cli_said(cli_path, ["--lang", lang] + options, line)
                if got["error"] or got["string"] != want:
                    failures.append("%s under %s shows %r (error %d), expected %r" % (
                        formula, tag, got["string"], got["error"], want))

        # Ranges, array formulas, empty cells.
        for (target, formula, array, want), got in zip(GRID, results["grid"]):
            shown = [cell["string"] if not cell["error"] else None for cell in got]
            if shown != want:
                failures.append("%s%s%s in %s shows %r, expected %r" % (
                    "{" if array else "", formula, "}" if array else "", target, shown, want))

        # The function wizard.
        for method, display, en, zh, arguments in functions.FUNCTIONS:
            seen = results["wizard"].get(display)
            if seen is None:
                failures.append("wizard: no %s" % display)
                continue
            if seen["description"] != en:
                failures.append("wizard: %s described as %r" % (display, seen["description"]))
            # The amount, figure and capitals must be given (strings in the
            # IDL); the others may be left out.
            names = [[name, description, name not in ("amount", "figure", "capitals")]
                     for name, _, description, _ in arguments]
            if seen["arguments"] != names:
                failures.append("wizard: %s's arguments %r, expected %r" % (display, seen["arguments"], names))

        # The side-by-side table and the picture, for the README.
        lines = ["| amount | `[DBNum2]` | `[NatNum12 formal CNY]` | `CAPITALS` |", "|---:|---|---|---|"]
        for r, row in enumerate(results["side_by_side"]):
            capitals = cli.convert([expect.shortest_text(SIDE_BY_SIDE[r])])[0][0]
            if row[3]["string"] != capitals:
                failures.append("side by side: CAPITALS(%r) is %r, capsum-cli %r" % (
                    SIDE_BY_SIDE[r], row[3]["string"], capitals))
            lines.append("| %s | %s |" % (row[0]["string"], " | ".join(c["string"] for c in row[1:])))
        table = "\n".join(lines) + "\n"
        os.makedirs(out_dir, exist_ok=True)
        with open(os.path.join(out_dir, "side-by-side.md"), "w", encoding="utf-8") as f:
            f.write(table)
        office.give(office.path("calc-sheet.ods"))
        pdf = office.convert(office.path("calc-sheet.ods"), "pdf", "pdf")
        subprocess.run(["pdftoppm", "-png", "-r", "120", "-singlefile", pdf, os.path.join(out_dir, "calc-sheet")],
                       check=True)
        for r, row in enumerate(results["picture"][1:], 2):
            amount = PICTURE[r - 1][1]
            capitals = cli.convert([expect.shortest_text(amount) if isinstance(amount, float) else amount])[0][0]
            if (row[2]["string"] if not row[2]["error"] else None) != capitals:
                failures.append("picture: row %d shows %r, capsum-cli %r" % (r, row[2]["string"], capitals))
        with open(readme, encoding="utf-8") as f:
            text = f.read()
        if BEGIN not in text or END not in text or text.split(BEGIN, 1)[1].split(END, 1)[0].strip("\n") != \
                table.strip("\n"):
            failures.append("README.md: the side-by-side table between %s and %s is not this run's %s" % (
                BEGIN, END, os.path.join(out_dir, "side-by-side.md")))
        print(table)
    finally:
        office.close(keep=bool(failures))
    for failure in failures[:60]:
        print("FAIL:", failure)
    if failures:
        print("FAIL: %d differences" % len(failures))
        return 1
    print("ok: %d typed rows and %d with a decimal comma as capsum-cli gives them, the same after .ods and .xlsx, "
          "the function wizard's texts, the README's table" % (len(typed), len(comma)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
