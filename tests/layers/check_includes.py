#!/usr/bin/env python3
"""The include graph of the sources points down, and only down.

    check_includes.py ROOT          check the tree at ROOT
    check_includes.py --self-test   show that the check catches what it should

Three rules, over every C and C++ file of every top folder:

1. Folders. Each top folder may include only from the folders FOLDERS gives
   it: the conversion core from nothing but itself, the faces above it
   (winui/ui/app, cli, web, capi) from the core and below, the hosts' faces
   (python, calc, sql) only through the C face in capi/. The test, fuzzing
   and benchmark folders (TOP) may include anything; nothing includes them
   but themselves. A folder not named here may include the core, the C face
   and itself, and no named folder may include it.
2. Pieces. In conversion/ and winui/ each piece (a header and its source,
   named alike) has a place in its folder's layers, lowest first, and may
   include only pieces placed before it: no include runs back up inside the
   core or the platform layer. A new piece must be given its place here.
3. Pairs. Nowhere in the tree do two pieces include each other (a header
   of one in the other's header or source, both ways), and no file includes
   itself through others.
"""
import os
import re
import sys
import tempfile

# Each ranked folder's pieces, lowest first.
LAYERS = {
    "conversion": [
        # words, styles and small tools that need nothing
        "Words", "Style", "BitCast", "Mul128", "Digits", "CodePage936", "Separator", "Encodings",
        # the catalogue of messages in both languages, and the errors that word them
        "Catalogue", "ErrorText", "Errors",
        # the 80-bit arithmetic and the amount's two text forms
        "Extended", "Amount",
        # figures, capitals written and read, the check, its messages
        "Figure", "Capitals", "StyledCapitals", "Reader", "Check", "Messages",
    ],
    "winui": [
        # text, settings and the small interfaces the lower parts are handed
        "Component", "Text", "Locale", "MessageBox", "Font", "Host", "Guard", "WindowClass",
        "Painter", "HintController", "HintInput", "Accessible",
        # the controls and the form they live on
        "Control", "Label", "Edit", "BitBtn", "Form",
        # the components on a form: the flat look and the hint window
        "XPMenu", "FlatHintWindow", "FlatHint",
        # the application object at the top
        "Application",
    ],
}
# Files that are a part of another piece, included only by that piece's own
# files (and the tests): the generated table of powers of ten is Extended's.
PARTS = {
    "conversion/PowersOfTen": "conversion/Extended",
    # the catalogue's code page 936 texts, generated from its UTF-8 ones
    "conversion/CatalogueCp936": "conversion/Catalogue",
}
# Which top folders each folder may include from.
FOLDERS = {
    "conversion": {"conversion"},
    "winui": {"conversion", "winui"},
    "ui": {"conversion", "winui", "ui"},
    "app": {"conversion", "winui", "ui", "app"},
    "cli": {"conversion", "cli"},
    "web": {"conversion", "web"},
    "capi": {"conversion", "capi"},
    "python": {"capi", "python"},
    "calc": {"capi", "calc"},
    "sql": {"capi", "sql"},
}
# Folders at the top: they may include anything.
TOP = {"tests", "fuzz", "bench"}
# Folders that hold no sources of the program.
SKIPPED = {"build", "dist", "out", "node_modules", ".git", "docs", "release", "scripts", "cmake", "tools"}
EXTENSIONS = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return INCLUDE.findall(source.read())


def source_files(root):
    """Every source file under a top folder, as a path relative to root."""
    files = []
    for top in sorted(os.listdir(root)):
        if top in SKIPPED or top.startswith(".") or top.startswith("build") or not os.path.isdir(os.path.join(root, top)):
            continue
        for directory, subdirectories, names in os.walk(os.path.join(root, top)):
            subdirectories[:] = sorted(d for d in subdirectories if d not in SKIPPED and not d.startswith("."))
            for name in sorted(names):
                if name.endswith(EXTENSIONS):
                    files.append(os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/"))
    return files


def resolve(root, here, target):
    """The file an include names, relative to root: beside the including
    file first, then from the root (the include path of every build)."""
    for candidate in (os.path.join(os.path.dirname(here), target), target):
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def piece_of(path):
    """A file's piece: its folder and name without the extension; a part
    counts as the piece it belongs to."""
    piece = os.path.splitext(path)[0]
    return PARTS.get(piece, piece)


def folder_allowed(folder):
    if folder in TOP:
        return None  # anything
    return FOLDERS.get(folder, {"conversion", "capi", folder})


def check(root):
    problems = []
    files = source_files(root)
    graph = {}
    for here in files:
        folder = here.split("/")[0]
        allowed = folder_allowed(folder)
        edges = []
        for target in includes(os.path.join(root, here)):
            found = resolve(root, here, target)
            if found is None:
                first = target.split("/")[0]
                if "/" not in target or not (first in FOLDERS or first in TOP or os.path.isdir(os.path.join(root, first))):
                    continue  # a system or generated header (capsum/Version.h is made by the build)
                found = target  # a folder of the tree, though not (yet) that file
            edges.append(found)
            top = found.split("/")[0]
            # 1. folders
            if allowed is not None and top not in allowed:
                problems.append(f"{here} includes {target}: {folder}/ may not include {top}/")
                continue
            # parts belong to their piece
            part = os.path.splitext(found)[0]
            if part in PARTS and folder not in TOP and piece_of(here) != PARTS[part]:
                problems.append(f"{here} includes {target}, a part of {PARTS[part]} only it may include")
            # 2. pieces of a ranked folder
            if top == folder and folder in LAYERS:
                rank = {name: i for i, name in enumerate(LAYERS[folder])}
                mine = os.path.basename(piece_of(here))
                other = os.path.basename(piece_of(found))
                if mine == other:
                    continue
                if other not in rank:
                    problems.append(f"{here} includes {target}, which has no place in the layers of {folder}/")
                elif mine in rank and rank[other] > rank[mine]:
                    problems.append(f"{here} includes {target}: an include back up ({other} lies above {mine})")
        graph[here] = edges
        folder_layers = LAYERS.get(folder)
        if folder_layers is not None and here.count("/") == 1:
            mine = os.path.basename(piece_of(here))
            if mine not in folder_layers:
                problems.append(f"{here}: {folder} piece '{mine}' has no place in the layers of {folder}/")

    # 3. pairs of pieces including each other, and cycles of files
    piece_edges = {}
    for here, targets in graph.items():
        for found in targets:
            a, b = piece_of(here), piece_of(found)
            if a != b:
                piece_edges.setdefault(a, set()).add(b)
    reported = set()
    for a, targets in sorted(piece_edges.items()):
        for b in sorted(targets):
            if a in piece_edges.get(b, set()) and (b, a) not in reported:
                reported.add((a, b))
                problems.append(f"{a} and {b} include each other: a two-way include pair")
    state = {}

    def visit(node, stack):
        state[node] = "open"
        stack.append(node)
        for nxt in graph.get(node, []):
            if state.get(nxt) == "open":
                cycle = stack[stack.index(nxt):] + [nxt]
                problems.append("an include cycle: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt, stack)
        stack.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [])
    return problems


def self_test():
    """A clean tree must pass; each planted violation must be caught."""
    with tempfile.TemporaryDirectory() as root:
        def write(path, text):
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)

        clean = {
            "winui/Control.h": '#include "winui/Host.h"\n',
            "winui/Form.h": '#include "winui/Control.h"\n',
            "winui/Host.h": "\n",
            "ui/Form1.h": '#include "winui/Form.h"\n',
            "conversion/Errors.h": "\n",
            "conversion/Errors.cpp": '#include "conversion/Errors.h"\n',
            "conversion/Extended.h": "\n",
            "conversion/Extended.cpp": '#include "conversion/Extended.h"\n#include "conversion/PowersOfTen.h"\n',
            "conversion/PowersOfTen.h": '#include "conversion/Extended.h"\n#include "conversion/PowersOfTen.inc"\n',
            "conversion/PowersOfTen.inc": "\n",
            "conversion/Amount.h": '#include "conversion/Errors.h"\n',
            "conversion/Capitals.h": '#include "conversion/Amount.h"\n',
            "conversion/Capitals.cpp": '#include "conversion/Capitals.h"\n#include <cmath>\n',
            "conversion/Check.h": '#include "conversion/Capitals.h"\n',
            "capi/include/capsum.h": "\n",
            "capi/Capsum.cpp": '#include "capi/include/capsum.h"\n#include "conversion/Check.h"\n',
            "python/module.c": '#include "capi/include/capsum.h"\n',
            "cli/Main.cpp": '#include "cli/Converter.h"\n',
            "cli/Converter.h": '#include "conversion/Capitals.h"\n',
            "cli/Converter.cpp": '#include "Converter.h"\n',
            "tests/conversion/CheckTest.cpp": '#include "conversion/Check.h"\n#include "conversion/PowersOfTen.h"\n',
        }
        for path, text in clean.items():
            write(path, text)
        if check(root):
            return ["self-test: a clean tree was rejected: " + "; ".join(check(root))]
        cases = [
            # the platform layer, as before
            ("winui/Control.cpp", '#include "winui/Form.h"\n', "back up"),
            ("winui/Host.h", '#include "winui/Application.h"\n', "back up"),
            ("winui/Form.cpp", '#include "ui/Form1.h"\n', "may not include"),
            ("winui/Hints.h", "\n", "no place"),
            ("ui/Form1.cpp", '#include "app/Startup.h"\n', "may not include"),
            # the core: a source including a piece above it (the messages of
            # Errors.cpp once came from Capitals.h), a header doing so, a new
            # piece without a place, the core including a face
            ("conversion/Errors.cpp", '#include "conversion/Errors.h"\n#include "conversion/Capitals.h"\n', "back up"),
            ("conversion/Amount.h", '#include "conversion/Check.h"\n', "back up"),
            ("conversion/Rounding.h", "\n", "no place"),
            ("conversion/Capitals.cpp", '#include "cli/Converter.h"\n', "may not include"),
            ("conversion/Check.h", '#include "capi/include/capsum.h"\n', "may not include"),
            ("conversion/Amount.h", '#include "conversion/PowersOfTen.h"\n', "a part of"),
            # two pieces including each other, in a folder without layers
            ("cli/Converter.cpp", '#include "cli/Converter.h"\n#include "cli/Main.h"\n', "two-way"),
            ("capi/Faults.h", '#include "capi/Capsum.h"\n', "two-way"),
            # a cycle of headers
            ("cli/Converter.h", '#include "cli/Main.cpp"\n', "cycle"),
            # the faces: a host past the C face, the C face including a front
            # end, anyone including the tests, a new folder included by the core
            ("python/module.c", '#include "conversion/Check.h"\n', "may not include"),
            ("capi/Capsum.cpp", '#include "cli/Converter.h"\n', "may not include"),
            ("cli/Main.cpp", '#include "tests/conversion/CheckTest.cpp"\n', "may not include"),
            ("conversion/Check.h", '#include "sql/functions.h"\n', "may not include"),
        ]
        failures = []
        for path, text, expected in cases:
            full = os.path.join(root, path)
            saved = open(full, encoding="utf-8").read() if os.path.exists(full) else None
            if path == "cli/Converter.cpp":
                write("cli/Main.h", '#include "cli/Converter.h"\n')
            if path == "conversion/Check.h" and "sql" in text:
                write("sql/functions.h", "\n")
            if path == "capi/Faults.h":
                write("capi/Capsum.h", '#include "capi/Faults.h"\n')
            write(path, text)
            found = check(root)
            if not any(expected in problem for problem in found):
                failures.append(f"self-test: {path} with {text.strip()!r} was not caught ({expected}): {found}")
            if saved is None:
                os.remove(full)
            else:
                write(path, saved)
            for extra in ("cli/Main.h", "sql/functions.h", "capi/Capsum.h"):
                if os.path.exists(os.path.join(root, extra)):
                    os.remove(os.path.join(root, extra))
            if check(root):
                failures.append(f"self-test: the tree did not come back clean after {path}")
        return failures


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        problems = self_test()
    elif len(sys.argv) == 2:
        problems = check(sys.argv[1])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print("includes point down: ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
