#!/usr/bin/env python3
"""The glibc a Linux binary needs, by the symbol versions it imports
(objdump -T), held to what capsum says of it (README.md):

    glibc_needs.py --glibc 2.17 FILE...     each FILE needs glibc 2.17 or older
    glibc_needs.py --wheel WHEEL --auditwheel AUDITWHEEL
        the wheel's manylinux tag (manylinux_2_X_<arch>) is the one
        `auditwheel show` finds for it, and its extension's symbols need no
        glibc newer than that tag says
    glibc_needs.py --self-test

A FILE may be NAME.oxt or NAME.whl: its shared objects are checked.  Each
may need only the libraries every glibc system has (libc, libm, libgcc_s,
the dynamic loader): no libstdc++, whose version would be one more
requirement.  Fails (exit 1) and says which symbols or libraries need more.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import zipfile

EVERYWHERE = {"libc.so.6", "libm.so.6", "libgcc_s.so.1", "ld-linux-x86-64.so.2", "libpthread.so.0", "libdl.so.2"}
SYMBOL = re.compile(r"\((GLIBC_[0-9.]+)\)\s+(\S+)\s*$")


def version(text):
    return tuple(int(x) for x in text.split("."))


def needs(objdump_output):
    """{glibc version: [symbols]} from objdump -T's lines."""
    found = {}
    for line in objdump_output.splitlines():
        m = SYMBOL.search(line)
        if m and "*UND*" in line:
            found.setdefault(m.group(1)[len("GLIBC_"):], []).append(m.group(2))
    return found


def objects(path, folder):
    """The shared objects in path: itself, or those inside an .oxt or .whl."""
    if not path.endswith((".oxt", ".whl")):
        return [path]
    with zipfile.ZipFile(path) as archive:
        names = [n for n in archive.namelist() if re.search(r"\.so(\.[0-9]+)*$", n)]
        archive.extractall(folder, names)
    if not names:
        raise SystemExit(f"{path}: no shared object inside")
    return [os.path.join(folder, n) for n in names]


def newest(path):
    done = subprocess.run(["objdump", "-T", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          check=False)
    if done.returncode != 0:
        raise SystemExit(f"{path}: objdump failed: {done.stderr.strip()}")
    found = needs(done.stdout)
    if not found:
        raise SystemExit(f"{path}: no glibc symbol versions: not a dynamically linked glibc binary?")
    top = max(found, key=version)
    return top, found


def libraries(path):
    done = subprocess.run(["objdump", "-p", path], stdout=subprocess.PIPE, text=True, check=True)
    return re.findall(r"^\s*NEEDED\s+(\S+)", done.stdout, re.M)


def check(path, ceiling, folder):
    failures = []
    for so in objects(path, folder):
        failures += [f"{so}: needs {lib}" for lib in libraries(so) if lib not in EVERYWHERE]
        top, found = newest(so)
        over = {v: s for v, s in found.items() if version(v) > version(ceiling)}
        print(f"{path}: {os.path.basename(so)} needs glibc {top} (said: {ceiling})")
        for v, symbols in sorted(over.items(), key=lambda i: version(i[0])):
            failures.append(f"{so}: GLIBC_{v}: {', '.join(sorted(symbols))}")
    return failures


def wheel_tag(wheel, auditwheel, folder):
    name = os.path.basename(wheel)
    m = re.match(r".*-(manylinux_(\d+)_(\d+)_[a-z0-9_]+)(\.[a-z0-9_.]+)?\.whl$", name)
    if not m:
        return [f"{name}: no manylinux tag"]
    tag, ceiling = m.group(1), f"{m.group(2)}.{m.group(3)}"
    done = subprocess.run([auditwheel, "show", wheel], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          check=False)
    shown = re.search(r'consistent with\s+the\s+following\s+platform\s+tag:\s+"([^"]+)"', done.stdout)
    failures = []
    if done.returncode != 0 or not shown:
        failures.append(f"auditwheel show {name} failed:\n{done.stdout}")
    elif shown.group(1) != tag:
        failures.append(f"{name} is tagged {tag}, auditwheel finds {shown.group(1)}:\n{done.stdout}")
    else:
        print(f"{name}: auditwheel finds {tag}")
    return failures + check(wheel, ceiling, folder)


def self_test():
    sample = """
0000000000000000  w   DF *UND*\t0000000000000000 (GLIBC_2.34) pthread_once
0000000000000000      DO *UND*\t0000000000000000 (GLIBC_2.32) __libc_single_threaded
0000000000000000      DF *UND*\t0000000000000000 (GLIBC_2.2.5) free
0000000000000000      DF *UND*\t0000000000000000  GCC_3.0     _Unwind_Resume
0000000000001000 g    DF .text\t0000000000000010 (GLIBC_2.99) defined_here
"""
    found = needs(sample)
    assert found == {"2.34": ["pthread_once"], "2.32": ["__libc_single_threaded"], "2.2.5": ["free"]}, found
    assert max(found, key=version) == "2.34" and version("2.2.5") < version("2.14") < version("2.17")
    print("glibc_needs.py: self-test passed")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--glibc")
    parser.add_argument("--wheel")
    parser.add_argument("--auditwheel")
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    if args.self_test:
        self_test()
        return 0
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        if args.wheel:
            if not args.auditwheel or not os.access(args.auditwheel, os.X_OK):
                raise SystemExit(f"auditwheel not found ({args.auditwheel}): scripts/install-deps.sh test installs it")
            failures += wheel_tag(args.wheel, args.auditwheel, folder)
        for path in args.files:
            failures += check(path, args.glibc, folder)
    for f in failures:
        print("NEEDS MORE:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
