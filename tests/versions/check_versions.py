#!/usr/bin/env python3
"""Every artefact says the project's one version.

    check_versions.py SOURCE_ROOT BUILD_DIR CAPSUM_CLI LIBCAPSUM OXT

The version is written once, in the top CMakeLists.txt; the build writes it
into capsum.h's capsum_version.h, capsum-cli, the C library, the Calc
extension's description and the PostgreSQL control file (the Python wheel,
the npm package and the JVM jars are checked by their own tests, where they
are built). A release whose parts disagree on their version is a release
nobody can support, so this fails on any difference.
"""
import ctypes
import os
import re
import subprocess
import sys
import tempfile
import zipfile


def main():
    root, build, cli, library, oxt = (os.path.abspath(a) for a in sys.argv[1:6])
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        version = re.search(r"^project\(capsum VERSION ([0-9]+\.[0-9]+\.[0-9]+)", f.read(), re.M).group(1)
    said = {}

    with open(os.path.join(build, "generated", "capsum_version.h"), encoding="utf-8") as f:
        header = f.read()
    parts = [re.search(r"#define CAPSUM_VERSION_%s (\d+)" % p, header).group(1) for p in ("MAJOR", "MINOR", "PATCH")]
    said["capsum_version.h"] = ".".join(parts)

    out = subprocess.run([cli, "--version"], capture_output=True, text=True, check=True).stdout
    said["capsum-cli --version"] = re.search(r"(\d+\.\d+\.\d+)", out).group(1)

    lib = ctypes.CDLL(library)
    lib.capsum_version_string.restype = ctypes.c_char_p
    lib.capsum_version_number.restype = ctypes.c_uint
    said["capsum_version_string()"] = lib.capsum_version_string().decode()
    number = lib.capsum_version_number()
    said["capsum_version_number()"] = "%d.%d.%d" % (number // 10000, number // 100 % 100, number % 100)

    with zipfile.ZipFile(oxt) as z:
        description = z.read("description.xml").decode("utf-8")
    said["the .oxt's description.xml"] = re.search(r'<version value="([^"]+)"', description).group(1)
    said["the .oxt's name"] = re.search(r"capsum-(.+)\.oxt$", os.path.basename(oxt)).group(1)

    # PostgreSQL's extension versions are MAJOR.MINOR: the control file must
    # name this version's, and its install script must exist.
    with tempfile.TemporaryDirectory() as work:
        makefile = os.path.join(root, "hosts", "sql", "postgresql", "Makefile")
        made = subprocess.run(["make", "-s", "-f", makefile, "capsum.control"], cwd=work, capture_output=True, text=True)
        if made.returncode != 0:
            print("the PostgreSQL control file could not be made:\n" + made.stdout + made.stderr, file=sys.stderr)
            return 1
        with open(os.path.join(work, "capsum.control"), encoding="utf-8") as f:
            control = f.read()
    major_minor = ".".join(version.split(".")[:2])
    pg = re.search(r"default_version = '([^']+)'", control).group(1)

    problems = [f"{where} says {value}, the project is {version}" for where, value in said.items() if value != version]
    if pg != major_minor:
        problems.append(f"capsum.control says {pg}, the project is {major_minor} to PostgreSQL")
    for problem in problems:
        print("FAIL: " + problem, file=sys.stderr)
    if not problems:
        print(f"every artefact says {version}: " + ", ".join(said) + ", capsum.control")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
