"""The python3-uno side of uno_test.py, run with LibreOffice's Python as the
office's user:

    uno_client.py PIPE CASES.json RESULTS.json

Types formulas as a person does (display names, through setFormula), into
cells holding what CASES.json lists; saves the document as .ods and .xlsx,
loads each again and recalculates; reads the function wizard's descriptions;
builds the small sheets of the README (the side-by-side table and the
picture). Everything seen goes to RESULTS.json; uno_test.py judges it."""
import json
import os
import sys

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.lang import Locale

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from office import connect, terminate  # noqa: E402


def props(**kwargs):
    out = []
    for name, value in kwargs.items():
        p = PropertyValue()
        p.Name, p.Value = name, value
        out.append(p)
    return tuple(out)


def url(path):
    return uno.systemPathToFileUrl(path)


def cell_results(sheet, rows, cols):
    out = []
    for r in range(rows):
        row = []
        for c in range(cols):
            cell = sheet.getCellByPosition(c, r)
            row.append({"string": cell.getString(), "error": cell.getError(), "formula": cell.FormulaLocal})
        out.append(row)
    return out


def fill(sheet, cases):
    """Column A: the amount (a number or a text), F: capitals; the formulas
    in the columns between, typed with display names; K: the text Calc
    hands an add-in for the amount (=A&"")."""
    for r, case in enumerate(cases):
        a = sheet.getCellByPosition(0, r)
        if case["kind"] == "number":
            a.setValue(case["amount"])
        else:
            a.setString(case["amount"])
        sheet.getCellByPosition(5, r).setString(case["capitals"])
        n = r + 1
        args = "".join(';"%s"' % w for w in case["style"]) if any(case["style"]) else ""
        for c, formula in enumerate(["=CAPITALS(A%d)" % n, "=CAPITALSMESSAGE(A%d)" % n,
                                     "=CAPITALS(A%d%s)" % (n, args), "=CAPITALSMESSAGE(A%d%s)" % (n, args)], 1):
            sheet.getCellByPosition(c, r).setFormula(formula)
        for c, formula in enumerate(["=READCAPITALS(F%d)" % n, "=READCAPITALSMESSAGE(F%d)" % n,
                                     "=CHECKCAPITALS(A%d;F%d%s)" % (n, n, args),
                                     "=CHECKCAPITALSMESSAGE(A%d;F%d%s)" % (n, n, args)], 6):
            sheet.getCellByPosition(c, r).setFormula(formula)
        sheet.getCellByPosition(10, r).setFormula('=A%d&""' % n)


def grid(doc, cases):
    """Cells set to values (empty where none is given), formulas in others,
    some as array formulas over several cells: what each cell of each
    formula shows."""
    sheet = doc.Sheets.getByIndex(0)
    for name, value in cases["values"].items():
        cell = sheet.getCellRangeByName(name)
        if isinstance(value, float):
            cell.setValue(value)
        else:
            cell.setString(value)
    formats = doc.getNumberFormats()
    for name, code in cases["formats"].items():
        key = formats.queryKey(code, Locale("en", "US", ""), False)
        if key == -1:
            key = formats.addNew(code, Locale("en", "US", ""))
        sheet.getCellRangeByName(name).NumberFormat = key
    for target, formula, array in cases["formulas"]:
        if array:
            sheet.getCellRangeByName(target).setArrayFormula(formula)
        else:
            sheet.getCellRangeByName(target).setFormula(formula)
    doc.calculateAll()
    out = []
    for target, _, _ in cases["formulas"]:
        cells = sheet.getCellRangeByName(target)
        address = cells.RangeAddress
        out.append([{"string": cells.getCellByPosition(c, r).getString(),
                     "error": cells.getCellByPosition(c, r).getError()}
                    for r in range(address.EndRow - address.StartRow + 1)
                    for c in range(address.EndColumn - address.StartColumn + 1)])
    return out


def two_decimals(doc, sheet, rows):
    formats = doc.getNumberFormats()
    key = formats.queryKey("0.00", Locale("en", "US", ""), False)
    if key == -1:
        key = formats.addNew("0.00", Locale("en", "US", ""))
    sheet.getCellRangeByPosition(6, 0, 6, rows - 1).NumberFormat = key


def main():
    pipe, cases_path, results_path = sys.argv[1:4]
    with open(cases_path, encoding="utf-8") as f:
        cases = json.load(f)
    ctx = connect(pipe)
    smgr = ctx.ServiceManager
    desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    work = os.path.dirname(os.path.abspath(results_path))
    results = {}
    try:
        # Typed as a person types, in a new document of the English (USA) language.
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, props(Hidden=True))
        sheet = doc.Sheets.getByIndex(0)
        typed = cases["typed"]
        fill(sheet, typed)
        two_decimals(doc, sheet, len(typed))
        doc.calculateAll()
        results["typed"] = cell_results(sheet, len(typed), 11)
        for r, formula in enumerate(cases["formulas"]):
            sheet.getCellByPosition(12, r).setFormula(formula)
        doc.calculateAll()
        results["formulas"] = [row[0] for row in cell_results(
            sheet.getCellRangeByPosition(12, 0, 12, len(cases["formulas"]) - 1), len(cases["formulas"]), 1)]

        # Ranges, array formulas and empty cells.
        doc2 = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, props(Hidden=True))
        results["grid"] = grid(doc2, cases["grid"])
        doc2.close(True)

        # Saved, loaded again, recalculated: the same texts.
        for name, filter_name in (("saved.ods", "calc8"), ("saved.xlsx", "Calc MS Excel 2007 XML")):
            path = os.path.join(work, name)
            doc.storeToURL(url(path), props(FilterName=filter_name))
            again = desktop.loadComponentFromURL(url(path), "_blank", 0, props(Hidden=True))
            again.calculateAll()
            results[name] = cell_results(again.Sheets.getByIndex(0), len(typed), 10)
            again.close(True)
        doc.close(True)

        # LibreOffice's locale setting changed to one with a decimal comma, as
        # a person changes it in Tools > Options > Language Settings >
        # Languages: text amounts are read with ','.
        settings = smgr.createInstanceWithContext("com.sun.star.configuration.ConfigurationProvider", ctx) \
            .createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                         props(nodepath="/org.openoffice.Setup/L10N"))
        settings.replaceByName("ooSetupSystemLocale", "de-DE")
        settings.commitChanges()
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, props(Hidden=True))
        sheet = doc.Sheets.getByIndex(0)
        fill(sheet, cases["comma"])
        two_decimals(doc, sheet, len(cases["comma"]))
        doc.calculateAll()
        results["comma"] = cell_results(sheet, len(cases["comma"]), 11)
        doc.close(True)
        settings.replaceByName("ooSetupSystemLocale", "")
        settings.commitChanges()

        # The interface's language changed, as a person changes it in Tools >
        # Options > Language Settings > Languages > User interface: the
        # messages follow it at the next call.
        before = settings.getByName("ooLocale")
        results["languages"] = {}
        for tag in ("zh-CN", "en-US", "zh-TW"):
            settings.replaceByName("ooLocale", tag)
            settings.commitChanges()
            doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, props(Hidden=True))
            sheet = doc.Sheets.getByIndex(0)
            for r, formula in enumerate(cases["languages"]):
                sheet.getCellByPosition(0, r).setFormula(formula)
            doc.calculateAll()
            results["languages"][tag] = [row[0] for row in cell_results(sheet, len(cases["languages"]), 1)]
            doc.close(True)
        settings.replaceByName("ooLocale", before)
        settings.commitChanges()

        # The function wizard's view of the functions.
        descriptions = smgr.createInstanceWithContext("com.sun.star.sheet.FunctionDescriptions", ctx)
        wizard = {}
        for i in range(descriptions.getCount()):
            d = {p.Name: p.Value for p in descriptions.getByIndex(i)}
            wizard[d["Name"]] = {"description": d["Description"],
                                 "arguments": [[a.Name, a.Description, a.IsOptional]
                                               for a in (d.get("Arguments") or ())]}
        results["wizard"] = wizard

        # The README's side-by-side table: Calc's own formats and CAPITALS.
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, props(Hidden=True))
        sheet = doc.Sheets.getByIndex(0)
        for r, amount in enumerate(cases["side_by_side"]):
            sheet.getCellByPosition(0, r).setValue(amount)
            for c, formula in enumerate(['=TEXT(A{n};"[$-804][DBNum2]General")',
                                         '=TEXT(A{n};"[$-804][NatNum12 formal CNY]General")',
                                         "=CAPITALS(A{n})"], 1):
                sheet.getCellByPosition(c, r).setFormula(formula.format(n=r + 1))
        doc.calculateAll()
        results["side_by_side"] = cell_results(sheet, len(cases["side_by_side"]), 4)
        doc.close(True)

        # The README's picture: a small sheet using the functions.
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, props(Hidden=True))
        sheet = doc.Sheets.getByIndex(0)
        picture = cases["picture"]
        for r, row in enumerate(picture):
            for c, value in enumerate(row):
                cell = sheet.getCellByPosition(c, r)
                if isinstance(value, float):
                    cell.setValue(value)
                elif value.startswith("="):
                    cell.setFormula(value)
                else:
                    cell.setString(value)
        doc.calculateAll()
        for c in range(len(picture[0])):
            sheet.Columns.getByIndex(c).OptimalWidth = True
        results["picture"] = cell_results(sheet, len(picture), len(picture[0]))
        # One page just the sheet's size, with the grid and the column and row
        # headers as on screen; pictured afterwards from its PDF (Calc's own
        # picture export fails headless).
        width = sum(sheet.Columns.getByIndex(c).Width for c in range(len(picture[0])))
        height = sum(sheet.Rows.getByIndex(r).Height for r in range(len(picture)))
        page = doc.StyleFamilies.getByName("PageStyles").getByName(sheet.PageStyle)
        page.HeaderIsOn = False
        page.FooterIsOn = False
        page.PrintGrid = True
        page.PrintHeaders = True
        for side in ("LeftMargin", "RightMargin", "TopMargin", "BottomMargin"):
            setattr(page, side, 200)
        page.Width = width + 1600  # the row headers, the margins
        page.Height = height + 1200
        doc.storeToURL(url(os.path.join(work, "calc-sheet.ods")), props(FilterName="calc8"))
        doc.close(True)
    finally:
        terminate(ctx)
    with open(results_path, "w", encoding="utf-8") as f:
        json.dump(results, f)


if __name__ == "__main__":
    main()
