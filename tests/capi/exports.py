#!/usr/bin/env python3
"""The shared library shows the C face and nothing else.

  exports.py HEADER DEF elf NM OBJDUMP libcapsum.so.1
  exports.py HEADER DEF pe OBJDUMP capsum.dll

Every function capsum.h declares is exported, and nothing else is: no symbol
of the conversion core or of the C++ runtime linked in. capsum.def names the
same functions. The library needs no C++ runtime of the system: on Linux no
libstdc++ among its NEEDED (libgcc_s.so.1, which every glibc system has, is
linked rather than the static unwinder, which needs glibc 2.35: see
capi/glibc_compat.cpp), on Windows only Windows' own DLLs imported.
"""
import re
import subprocess
import sys

# Windows' own DLLs, which every Windows (7 and later) has.
WINDOWS_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "ntdll.dll"}


def output(command):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout


def main():
    header, def_file, kind = sys.argv[1:4]
    declared = set(re.findall(r"CAPSUM_API\s+[^;(]*?\b(capsum_\w+)\s*\(", open(header).read()))
    in_def = set(re.findall(r"^\s+(capsum_\w+)\s*$", open(def_file).read(), re.M))
    problems = []
    if len(declared) < 10:
        problems.append(f"only {len(declared)} functions found in {header}")
    if in_def != declared:
        problems.append(f"capsum.def and capsum.h differ: {sorted(in_def ^ declared)}")
    if kind == "elf":
        nm, objdump, library = sys.argv[4:7]
        exported = set()
        for line in output([nm, "-D", "--defined-only", library]).splitlines():
            parts = line.split()
            if len(parts) < 3:
                continue
            kind_letter, name = parts[1], parts[2].split("@")[0]
            if kind_letter == "A" and name.startswith("CAPSUM_"):
                continue  # the version node of the exports
            exported.add(name)
        needed = re.findall(r"NEEDED\s+(\S+)", output([objdump, "-p", library]))
        bad_needed = [n for n in needed if "stdc++" in n]
        if bad_needed:
            problems.append(f"needs the C++ runtime: {bad_needed}")
        print(f"{library}: {len(exported)} symbols exported; needs {', '.join(needed)}")
    else:
        objdump, library = sys.argv[4:6]
        dump = output([objdump, "-p", library])
        table = dump.split("[Name Pointer/Ordinal] Table")[1] if "[Name Pointer/Ordinal] Table" in dump else ""
        exported = set(re.findall(r"^\s+\[\s*\d+\]\s+(\w+)\s*$", table, re.M))
        imported = [d.lower() for d in re.findall(r"DLL Name:\s+(\S+)", dump)]
        foreign = [d for d in imported if d not in WINDOWS_DLLS and not d.startswith("api-ms-win-")]
        if foreign:
            problems.append(f"imports DLLs that are not Windows' own: {foreign}")
        print(f"{library}: {len(exported)} functions exported; imports {', '.join(imported)}")
    if exported != declared:
        problems.append(f"exported but not declared: {sorted(exported - declared)[:20]}; "
                        f"declared but not exported: {sorted(declared - exported)}")
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
