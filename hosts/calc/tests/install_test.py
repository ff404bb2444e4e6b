#!/usr/bin/env python3
"""The extension goes into a fresh profile as a person adds it and comes out
again cleanly:

    install_test.py OXT VERSION

- the .oxt holds what LibreOffice needs and says the project's version;
- unopkg add into a freshly started profile: listed and registered, and a
  document using CAPITALS (stored, as files store it, by its programmatic
  name) computes;
- unopkg remove: no longer listed, none of its files left in the profile,
  and the profile still works: the same document opens and computes its
  other cells, the add-in's cell now an unknown name."""
import os
import sys
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from office import Office  # noqa: E402

IDENTIFIER = "org.capsum.calc"
DOCUMENT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="t"><table:table-row>
<table:table-cell office:value-type="float" office:value="1001.05"/>
<table:table-cell table:formula="of:=ORG.CAPSUM.CALC.FUNCTIONS.CAPITALS([.A1])"/>
<table:table-cell table:formula="of:=[.A1]*2"/>
</table:table-row></table:table></office:spreadsheet></office:body></office:document>
"""
ENTRIES = {"META-INF/manifest.xml", "description.xml", "description-en.txt", "description-zh.txt",
           "capsum.components", "capsum.rdb", "CalcAddIns.xcu", "capsum_calc.py", "LICENSE",
           "lib/linux-x86_64/libcapsum.so.1"}


def main():
    oxt, version = sys.argv[1:3]
    failures = []

    with zipfile.ZipFile(oxt) as z:
        names = set(z.namelist())
        if names != ENTRIES:
            failures.append("the .oxt holds %s, expected %s" % (sorted(names), sorted(ENTRIES)))
        ns = "{http://openoffice.org/extensions/description/2006}"
        description = ET.fromstring(z.read("description.xml"))
        if description.find(ns + "version").get("value") != version:
            failures.append("description.xml: version %r, the project's is %s" % (
                description.find(ns + "version").get("value"), version))
        if description.find(ns + "identifier").get("value") != IDENTIFIER:
            failures.append("description.xml: identifier is not %s" % IDENTIFIER)
        if description.find(ns + "platform").get("value") != "linux_x86_64":
            failures.append("description.xml: platform %r" % description.find(ns + "platform").get("value"))

    office = Office("install")
    try:
        document = office.path("t.fods")
        with open(document, "w", encoding="utf-8") as f:
            f.write(DOCUMENT)
        office.give(document)

        def computed():
            with open(office.convert(document, "csv:Text - txt - csv (StarCalc):9,34,76,1", "csv"),
                      encoding="utf-8") as f:
                return f.read()

        office.install(oxt)
        listed = office.unopkg("list").stdout.decode("utf-8", "replace")
        if "Identifier: %s" % IDENTIFIER not in listed or "Version: %s" % version not in listed:
            failures.append("after unopkg add, unopkg list says:\n%s" % listed)
        if "is registered: no" in listed or "is registered: yes" not in listed:
            failures.append("after unopkg add, not everything is registered:\n%s" % listed)
        got = computed()
        if got != '1001.05\t"壹仟零壹元零伍分"\t2002.1\n':  # a formula's text comes quoted
            failures.append("installed: the document computes %r" % got)

        office.unopkg("remove", IDENTIFIER)
        listed = office.unopkg("list").stdout.decode("utf-8", "replace")
        if IDENTIFIER in listed:
            failures.append("after unopkg remove, unopkg list still says:\n%s" % listed)
        got = computed()
        if got != '1001.05\t"#NAME?"\t2002.1\n':
            failures.append("removed: the document computes %r" % got)
        left = [os.path.join(base, f) for base, _, files in os.walk(office.profile) for f in files
                if f in ("capsum_calc.py", "libcapsum.so.1", "CalcAddIns.xcu", "capsum.rdb")
                or f.endswith(".oxt")]
        if left:
            failures.append("after unopkg remove, the profile still holds %s" % left)
    finally:
        office.close(keep=bool(failures))
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("ok: added to a fresh profile, listed and computing; removed, nothing left, the profile working")
    return 0


if __name__ == "__main__":
    sys.exit(main())
