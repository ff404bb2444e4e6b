#!/usr/bin/env python3
"""The include graph of the sources points down, and only down.

    check_includes.py ROOT          check the tree at ROOT
    check_includes.py --self-test   show that the check catches what it should

Three rules, over every C and C++ file of the tree:

1. Parts. The tree is made of parts: the conversion core (core/), the C
   face (capi/), the programs (programs/cli, and programs/windows with its
   winui, ui and app), the hosts (hosts/web, hosts/python, hosts/calc,
   hosts/sql, hosts/jvm), the tests and the benchmarks. Each part may
   include only from the parts PARTS_ALLOWED gives it: the core from nothing
   but itself, the programs and the web module from the core and below, the
   hosts' native faces (python, calc, sql, jvm) only through the C face in
   capi/. The tests and benchmarks (TOP) may include anything; nothing
   includes them but themselves. A part not named here may include the core,
   the C face and itself, and no named part may include it.
2. Pieces. In core/ and winui/ each piece (a header and its source, named
   alike) has a place in its part's layers, lowest first, and may include
   only pieces placed before it: no include runs back up inside the core or
   the platform layer. A new piece must be given its place here.
3. Pairs. Nowhere in the tree do two pieces include each other (a header
   of one in the other's header or source, both ways), and no file includes
   itself through others.

Includes name a file from the top of the tree ("core/Amount.h"), or from
the programs' folders, which the builds put on the include path: "cli/..."
from programs/, "winui/...", "ui/..." and "app/..." from programs/windows/.
"""
import os
import re
import sys
import tempfile

# Each ranked folder's pieces, lowest first.
LAYERS = {
    "core": [
        # words, styles and their vocabulary, and small tools that need nothing
        "Words", "Style", "Vocabulary", "BitCast", "Mul128", "Digits", "CodePage936", "Separator", "FigureGrammar",
        "Encodings",
        # the catalogue of messages in both languages, and the errors that word them
        "Catalogue", "ErrorText", "Errors",
        # the one writer of messages, in either language and encoding
        "MessageWriter",
        # the 80-bit arithmetic and the amount's two text forms
        "Extended", "Amount",
        # figures, capitals written and read, the check, its messages
        "Figure", "Capitals", "StyledCapitals", "Reader", "Check", "Messages",
    ],
    "programs/windows/winui": [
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
PIECE_PARTS = {
    "core/PowersOfTen": "core/Extended",
    # the catalogue's code page 936 texts, generated from its UTF-8 ones
    "core/CatalogueCp936": "core/Catalogue",
}
# The parts of the tree, and which parts each may include from.
PARTS_ALLOWED = {
    "core": {"core"},
    "capi": {"core", "capi"},
    "programs/cli": {"core", "programs/cli"},
    "programs/windows/winui": {"core", "programs/windows/winui"},
    "programs/windows/ui": {"core", "programs/windows/winui", "programs/windows/ui"},
    "programs/windows/app": {"core", "programs/windows/winui", "programs/windows/ui", "programs/windows/app"},
    "hosts/web": {"core", "capi", "hosts/web"},
    "hosts/python": {"capi", "hosts/python"},
    "hosts/calc": {"capi", "hosts/calc"},
    "hosts/sql": {"capi", "hosts/sql"},
    "hosts/jvm": {"capi", "hosts/jvm"},
}
# Folders that group parts: a part is one folder below them.
GROUPS = ("programs/windows", "programs", "hosts")
# Where includes are looked up besides the including file's own folder.
INCLUDE_ROOTS = ("", "programs", "programs/windows")
# Folders at the top: they may include anything.
TOP = {"tests", "bench"}
# Folders that hold no sources of the program.
SKIPPED = {"build", "dist", "out", "node_modules", ".git", "docs", "scripts", "cmake", "tools", "_core", "target"}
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
    file first, then from each folder of the builds' include path."""
    for candidate in [os.path.join(os.path.dirname(here), target)] + [os.path.join(r, target) for r in INCLUDE_ROOTS]:
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def piece_of(path):
    """A file's piece: its folder and name without the extension; a part
    counts as the piece it belongs to."""
    piece = os.path.splitext(path)[0]
    return PIECE_PARTS.get(piece, piece)


def part_of(path):
    """The part a file belongs to: its top folder, or for a group
    (programs/, hosts/) the folder below the group."""
    for group in GROUPS:
        if path.startswith(group + "/"):
            rest = path[len(group) + 1:]
            if "/" in rest:
                return group + "/" + rest.split("/")[0]
    return path.split("/")[0]


def part_allowed(part):
    if part in TOP:
        return None  # anything
    return PARTS_ALLOWED.get(part, {"core", "capi", part})


def check(root):
    problems = []
    files = source_files(root)
    graph = {}
    for here in files:
        folder = part_of(here)
        allowed = part_allowed(folder)
        edges = []
        for target in includes(os.path.join(root, here)):
            found = resolve(root, here, target)
            if found is None:
                first = target.split("/")[0]
                rooted = [r for r in INCLUDE_ROOTS
                          if os.path.isdir(os.path.join(root, r, first)) or os.path.join(r, first) in PARTS_ALLOWED]
                if "/" not in target or not (first in TOP or first in GROUPS or rooted):
                    continue  # a system or generated header (capsum/Version.h is made by the build)
                # a folder of the tree, though not (yet) that file
                found = os.path.join(rooted[-1], target).replace(os.sep, "/") if rooted else target
            edges.append(found)
            top = part_of(found)
            # 1. parts
            if allowed is not None and top not in allowed:
                problems.append(f"{here} includes {target}: {folder}/ may not include {top}/")
                continue
            # parts belong to their piece
            part = os.path.splitext(found)[0]
            if part in PIECE_PARTS and folder not in TOP and piece_of(here) != PIECE_PARTS[part]:
                problems.append(f"{here} includes {target}, a part of {PIECE_PARTS[part]} only it may include")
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
        if folder_layers is not None and os.path.dirname(here) == folder:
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
            "programs/windows/winui/Control.h": '#include "winui/Host.h"\n',
            "programs/windows/winui/Form.h": '#include "winui/Control.h"\n',
            "programs/windows/winui/Host.h": "\n",
            "programs/windows/ui/Form1.h": '#include "winui/Form.h"\n',
            "core/Errors.h": "\n",
            "core/Errors.cpp": '#include "core/Errors.h"\n',
            "core/Extended.h": "\n",
            "core/Extended.cpp": '#include "core/Extended.h"\n#include "core/PowersOfTen.h"\n',
            "core/PowersOfTen.h": '#include "core/Extended.h"\n#include "core/PowersOfTen.inc"\n',
            "core/PowersOfTen.inc": "\n",
            "core/Amount.h": '#include "core/Errors.h"\n',
            "core/Capitals.h": '#include "core/Amount.h"\n',
            "core/Capitals.cpp": '#include "core/Capitals.h"\n#include <cmath>\n',
            "core/Check.h": '#include "core/Capitals.h"\n',
            "capi/include/capsum.h": "\n",
            "capi/Capsum.cpp": '#include "capi/include/capsum.h"\n#include "core/Check.h"\n',
            "hosts/python/module.c": '#include "capi/include/capsum.h"\n',
            "programs/cli/Main.cpp": '#include "cli/Converter.h"\n',
            "programs/cli/Converter.h": '#include "core/Capitals.h"\n',
            "programs/cli/Converter.cpp": '#include "Converter.h"\n',
            "tests/core/CheckTest.cpp": '#include "core/Check.h"\n#include "core/PowersOfTen.h"\n',
        }
        for path, text in clean.items():
            write(path, text)
        if check(root):
            return ["self-test: a clean tree was rejected: " + "; ".join(check(root))]
        cases = [
            # the platform layer, as before
            ("programs/windows/winui/Control.cpp", '#include "winui/Form.h"\n', "back up"),
            ("programs/windows/winui/Host.h", '#include "winui/Application.h"\n', "back up"),
            ("programs/windows/winui/Form.cpp", '#include "ui/Form1.h"\n', "may not include"),
            ("programs/windows/winui/Hints.h", "\n", "no place"),
            ("programs/windows/ui/Form1.cpp", '#include "app/Startup.h"\n', "may not include"),
            # the core: a source including a piece above it (the messages of
            # Errors.cpp once came from Capitals.h), a header doing so, a new
            # piece without a place, the core including a face
            ("core/Errors.cpp", '#include "core/Errors.h"\n#include "core/Capitals.h"\n', "back up"),
            ("core/Amount.h", '#include "core/Check.h"\n', "back up"),
            ("core/Rounding.h", "\n", "no place"),
            ("core/Capitals.cpp", '#include "cli/Converter.h"\n', "may not include"),
            ("core/Check.h", '#include "capi/include/capsum.h"\n', "may not include"),
            ("core/Amount.h", '#include "core/PowersOfTen.h"\n', "a part of"),
            # two pieces including each other, in a folder without layers
            ("programs/cli/Converter.cpp", '#include "cli/Converter.h"\n#include "cli/Main.h"\n', "two-way"),
            ("capi/Faults.h", '#include "capi/Capsum.h"\n', "two-way"),
            # a cycle of headers
            ("programs/cli/Converter.h", '#include "cli/Main.cpp"\n', "cycle"),
            # the faces: a host past the C face, the C face including a front
            # end, anyone including the tests, a new folder included by the core
            ("hosts/python/module.c", '#include "core/Check.h"\n', "may not include"),
            ("capi/Capsum.cpp", '#include "cli/Converter.h"\n', "may not include"),
            ("programs/cli/Main.cpp", '#include "tests/core/CheckTest.cpp"\n', "may not include"),
            ("core/Check.h", '#include "hosts/sql/functions.h"\n', "may not include"),
        ]
        failures = []
        for path, text, expected in cases:
            full = os.path.join(root, path)
            saved = open(full, encoding="utf-8").read() if os.path.exists(full) else None
            if path == "programs/cli/Converter.cpp":
                write("programs/cli/Main.h", '#include "cli/Converter.h"\n')
            if path == "core/Check.h" and "sql" in text:
                write("hosts/sql/functions.h", "\n")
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
            for extra in ("programs/cli/Main.h", "hosts/sql/functions.h", "capi/Capsum.h"):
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
