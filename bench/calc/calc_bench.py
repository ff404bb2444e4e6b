#!/usr/bin/env python3
"""What a CAPITALS cell costs in the real Calc (a benchmark: it prints
figures, it judges nothing):

    bench/calc/calc_bench.py build/linux/hosts/calc/capsum-VERSION.oxt [CELLS] [ROUNDS]

Installs the extension into a fresh private profile (as the user nobody when
run as root), fills a column with CELLS amounts (default 100,000; the
ledger-shaped mix of bench/ledger_amounts.py) and recalculates the whole
document once per formula, ROUNDS times (default 5), with one of:

    =CAPITALS(A1)                        the extension
    =CAPSUMVERSION()                     an add-in function of the same
                                         extension that returns a constant:
                                         the cost of Calc calling a Python
                                         add-in at all (the host's floor;
                                         it takes no argument, so the
                                         cell's value is not handed over)
    =TEXT(A1;"[$-804][DBNum2]General")   Calc's own Chinese numerals, in C++

and prints the median time per cell of each and the ratios."""
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "hosts", "calc", "tests"))

FORMULAS = [("CAPITALS", "=CAPITALS(A{n})"), ("constant", "=CAPSUMVERSION()"),
            ("TEXT [DBNum2]", '=TEXT(A{n};"[$-804][DBNum2]General")')]


def client(pipe, amounts_path, rounds):
    """Inside LibreOffice's Python, as the office's user."""
    import uno  # noqa: F401  (makes the com.sun.star modules importable)
    from com.sun.star.beans import PropertyValue
    from com.sun.star.sheet.FillDirection import TO_BOTTOM as BOTTOM
    from office import connect, terminate

    with open(amounts_path) as f:
        amounts = [float(line) for line in f if line.strip()]
    ctx = connect(pipe)
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    hidden = PropertyValue()
    hidden.Name, hidden.Value = "Hidden", True
    n = len(amounts)
    values = tuple((a,) for a in amounts)
    times = {name: [] for name, _ in FORMULAS}
    try:
        for k in range(int(rounds)):
            # Each round in another order: nothing gains from coming first or last.
            for name, formula in FORMULAS[k % 3:] + FORMULAS[:k % 3]:
                # A fresh document for each: LibreOffice slows down on a
                # document that has recalculated some 100,000 add-in cells,
                # whichever add-in function they call.
                doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (hidden,))
                sheet = doc.Sheets.getByIndex(0)
                sheet.getCellRangeByPosition(0, 0, 0, n - 1).setDataArray(values)
                doc.enableAutomaticCalculation(False)
                # One formula, filled down as a person fills a column (setting
                # 100,000 formulas one by one through the API takes minutes).
                sheet.getCellByPosition(1, 0).setFormula(formula.format(n=1))
                sheet.getCellRangeByPosition(1, 0, 1, n - 1).fillAuto(BOTTOM, 1)
                start = time.perf_counter()
                doc.calculateAll()
                times[name].append(time.perf_counter() - start)
                if name == "CAPITALS" and not sheet.getCellByPosition(1, n - 1).getString():
                    raise SystemExit("CAPITALS computed nothing: is the extension installed?")
                doc.close(True)
    finally:
        terminate(ctx)
    for name, _ in FORMULAS:
        print("%s %s" % (name, " ".join("%.6f" % t for t in times[name])))


def main():
    if not sys.argv[1].endswith(".oxt"):  # run by uno_client: PIPE AMOUNTS ROUNDS
        client(*sys.argv[1:4])
        return 0
    from office import Office, uno_client

    oxt = sys.argv[1]
    cells = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
    rounds = sys.argv[3] if len(sys.argv) > 3 else "5"
    amounts = subprocess.run([sys.executable, os.path.join(HERE, "..", "..", "bench", "ledger_amounts.py"),
                              str(cells)], stdout=subprocess.PIPE, check=True).stdout
    office = Office("bench")
    try:
        office.install(oxt)
        path = office.path("amounts.txt")
        with open(path, "wb") as f:
            f.write(amounts.replace(b"\r", b""))
        office.give(path)
        run = uno_client(office, os.path.abspath(__file__), path, rounds, timeout=3600)
        if run.returncode != 0:
            sys.stderr.write(run.stderr.decode(errors="replace"))
            return 1
        times = {}
        for line in run.stdout.decode().splitlines():
            label, _, figures = line.partition(" ") if not line.startswith("TEXT") else (
                "TEXT [DBNum2]", None, line[len("TEXT [DBNum2] "):])
            times[label] = [float(t) for t in figures.split()]
    finally:
        office.close()
    median = {name: statistics.median(t) for name, t in times.items()}
    best = {name: min(t) for name, t in times.items()}
    print("%d cells, one recalculation of a fresh document per formula and round, %s rounds; "
          "per cell, median (fastest):" % (cells, rounds))
    for name, _ in FORMULAS:
        print("  %-14s %7.2f µs (%5.2f µs)   rounds: %s" % (name, median[name] / cells * 1e6, best[name] / cells * 1e6,
                                                           ", ".join("%.2f s" % t for t in times[name])))
    for other in ("constant", "TEXT [DBNum2]"):
        print("  CAPITALS / %-14s %.2f× (%.2f×)" % (other + ":", median["CAPITALS"] / median[other],
                                                   best["CAPITALS"] / best[other]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
