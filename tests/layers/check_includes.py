#!/usr/bin/env python3
"""The include graph of the platform layer points down, and only down.

    check_includes.py ROOT          check the tree at ROOT
    check_includes.py --self-test   show that the check catches what it should

Each piece of winui/ (a header and its source, named alike) has a place in
LAYERS, lowest first. A piece may include only pieces placed before it, so no
include runs back up and no two pieces include each other. winui/ includes
nothing of ui/ or app/, ui/ nothing of app/, and conversion/ nothing of the
three. A new piece must be given its place here before it passes.
"""
import os
import re
import sys
import tempfile

LAYERS = [
    # text, settings and the small interfaces the lower parts are handed
    "Component", "Text", "Locale", "MessageBox", "Font", "Host", "Guard", "WindowClass",
    "Painter", "HintController", "HintInput", "Accessible",
    # the controls and the form they live on
    "Control", "Label", "Edit", "BitBtn", "Form",
    # the components on a form: the flat look and the hint window
    "XPMenu", "FlatHintWindow", "FlatHint",
    # the application object at the top
    "Application",
]
# Which top folders each folder may include from.
ALLOWED_FOLDERS = {
    "conversion": {"conversion"},
    "winui": {"conversion", "winui"},
    "ui": {"conversion", "winui", "ui"},
    "app": {"conversion", "winui", "ui", "app"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def includes(path):
    with open(path, encoding="utf-8") as source:
        return INCLUDE.findall(source.read())


def check(root):
    problems = []
    rank = {name: i for i, name in enumerate(LAYERS)}
    for folder, allowed in ALLOWED_FOLDERS.items():
        directory = os.path.join(root, folder)
        if not os.path.isdir(directory):
            continue
        for file in sorted(os.listdir(directory)):
            if not file.endswith((".h", ".cpp")):
                continue
            piece = os.path.splitext(file)[0]
            here = f"{folder}/{file}"
            if folder == "winui" and piece not in rank:
                problems.append(f"{here}: winui piece '{piece}' has no place in LAYERS")
                continue
            for target in includes(os.path.join(directory, file)):
                top = target.split("/")[0]
                if "/" not in target:
                    continue
                if top not in allowed:
                    problems.append(f"{here} includes {target}: {folder}/ may not include {top}/")
                    continue
                if folder != "winui" or top != "winui":
                    continue
                other = os.path.splitext(os.path.basename(target))[0]
                if other == piece:
                    continue
                if other not in rank:
                    problems.append(f"{here} includes {target}, which has no place in LAYERS")
                elif rank[other] > rank[piece]:
                    problems.append(f"{here} includes {target}: an include back up "
                                    f"({other} lies above {piece})")
    return problems


def self_test():
    """A tree with one include back up must fail; the same tree without it must pass."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "winui"))
        os.makedirs(os.path.join(root, "ui"))

        def write(path, text):
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)

        write("winui/Control.h", '#include "winui/Host.h"\n')
        write("winui/Form.h", '#include "winui/Control.h"\n')
        write("winui/Host.h", "\n")
        write("ui/Form1.h", '#include "winui/Form.h"\n')
        if check(root):
            return ["self-test: a clean tree was rejected: " + "; ".join(check(root))]
        cases = [
            ("winui/Control.cpp", '#include "winui/Form.h"\n', "back up"),
            ("winui/Host.h", '#include "winui/Application.h"\n', "back up"),
            ("winui/Form.cpp", '#include "ui/Form1.h"\n', "may not include"),
            ("winui/Hints.h", "\n", "no place"),
            ("ui/Form1.cpp", '#include "app/Startup.h"\n', "may not include"),
        ]
        failures = []
        for path, text, expected in cases:
            full = os.path.join(root, path)
            saved = open(full, encoding="utf-8").read() if os.path.exists(full) else None
            write(path, text)
            found = check(root)
            if not any(expected in problem for problem in found):
                failures.append(f"self-test: {path} with {text.strip()!r} was not caught")
            if saved is None:
                os.remove(full)
            else:
                write(path, saved)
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
