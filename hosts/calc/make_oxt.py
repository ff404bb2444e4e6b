#!/usr/bin/env python3
"""Writes capsum-VERSION.oxt, the LibreOffice extension:

    make_oxt.py OUT.oxt VERSION TYPES.rdb PLATFORM=LIBRARY...

PLATFORM is LibreOffice's name of a platform (linux_x86_64, windows_x86_64)
and LIBRARY the C library built for it (libcapsum.so.1, capsum.dll); each goes
to lib/<os>-<machine>/ inside, where the component looks for it. The
extension says it runs on exactly the platforms it carries a library for.

The same inputs give the same file, byte for byte: entries in a fixed order,
each with the time SOURCE_DATE_EPOCH (default 2000-01-01), no extra fields.
"""
import os
import sys
import time
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import functions  # noqa: E402

LIBRARY_NAMES = {"linux_x86_64": ("linux-x86_64", "libcapsum.so.1"),
                 "windows_x86_64": ("windows-x86_64", "capsum.dll")}


def xcu():
    """CalcAddIns.xcu: the function wizard's names and descriptions."""
    def prop(name, en, zh=None):
        values = '<value xml:lang="en-US">%s</value>' % escape(en)
        if zh is not None:
            values += '<value xml:lang="zh-CN">%s</value>' % escape(zh)
        return '<prop oor:name="%s">%s</prop>' % (name, values)

    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<oor:component-data xmlns:oor="http://openoffice.org/2001/registry"'
           ' xmlns:xs="http://www.w3.org/2001/XMLSchema" oor:name="CalcAddIns" oor:package="org.openoffice.Office">',
           ' <node oor:name="AddInInfo">',
           '  <node oor:name="%s" oor:op="replace">' % functions.IMPLEMENTATION,
           '   <node oor:name="AddInFunctions">']
    for method, display, en, zh, arguments in functions.FUNCTIONS:
        out.append('    <node oor:name="%s" oor:op="replace">' % method)
        out.append('     ' + prop("DisplayName", display, display))
        out.append('     ' + prop("Description", en, zh))
        out.append('     <prop oor:name="Category"><value>Text</value></prop>')
        # The name an .xlsx file stores.
        out.append('     <prop oor:name="CompatibilityName"><value xml:lang="en-US">%s</value></prop>' % display)
        out.append('     <node oor:name="Parameters">')
        for name, zh_name, arg_en, arg_zh in arguments:
            out.append('      <node oor:name="%s" oor:op="replace">' % name)
            out.append('       ' + prop("DisplayName", name, zh_name))
            out.append('       ' + prop("Description", arg_en, arg_zh))
            out.append('      </node>')
        out.append('     </node>')
        out.append('    </node>')
    out += ['   </node>', '  </node>', ' </node>', '</oor:component-data>', '']
    return "\n".join(out).encode("utf-8")


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    out, version, rdb = argv[1], argv[2], argv[3]
    libraries = []
    for entry in argv[4:]:
        platform_name, _, path = entry.partition("=")
        if platform_name not in LIBRARY_NAMES or not path:
            sys.exit("make_oxt: unknown platform or no library in %r" % entry)
        folder, name = LIBRARY_NAMES[platform_name]
        libraries.append((platform_name, "lib/%s/%s" % (folder, name), path))
    libraries.sort()

    src = os.path.join(HERE, "extension")
    with open(os.path.join(src, "description.xml"), encoding="utf-8") as f:
        description = (f.read().replace("@VERSION@", version)
                       .replace("@PLATFORMS@", ",".join(p for p, _, _ in libraries)))

    def read(path):
        with open(path, "rb") as f:
            return f.read()

    entries = [
        ("META-INF/manifest.xml", read(os.path.join(src, "META-INF", "manifest.xml"))),
        ("description.xml", description.encode("utf-8")),
        ("description-en.txt", read(os.path.join(src, "description-en.txt"))),
        ("description-zh.txt", read(os.path.join(src, "description-zh.txt"))),
        ("capsum.components", read(os.path.join(src, "capsum.components"))),
        ("capsum.rdb", read(rdb)),
        ("CalcAddIns.xcu", xcu()),
        ("capsum_calc.py", read(os.path.join(src, "capsum_calc.py"))),
        # The licence travels with the extension (MIT: no acceptance asked on install).
        ("LICENSE", read(os.path.join(HERE, "..", "..", "LICENSE"))),
    ] + [(inside, read(path)) for _, inside, path in libraries]

    stamp = time.gmtime(max(int(os.environ.get("SOURCE_DATE_EPOCH", "946684800")), 315532800))[:6]
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            info.create_system = 3
            z.writestr(info, data)
    os.replace(tmp, out)


if __name__ == "__main__":
    main(sys.argv)
