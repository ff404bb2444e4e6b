"""Builds the capsum package: one abi3 extension over the C face.

Inside the repository (or staged from it, see make-dist.sh), the core
(core/) and the C face (capi/) are copied afresh into _core/ at every
run, so that the sdist carries them and
builds on its own; the repository's folders stay their one source.  In an
unpacked sdist, _core/ is already there.
"""
import os
import re
import shutil
import sys
from pathlib import Path

from setuptools import Extension, setup
from wheel.bdist_wheel import bdist_wheel as _bdist_wheel

HERE = Path(__file__).resolve().parent
CORE = HERE / "_core"
# The repository: CAPSUM_SOURCE_ROOT when the package's files were staged
# elsewhere (hosts/python/make-dist.sh), else two folders above.
REPO = Path(os.environ.get("CAPSUM_SOURCE_ROOT") or HERE.parent.parent)

# CPython's stable ABI as of 3.8: one wheel for every CPython from 3.8 on.
LIMITED_API = "0x03080000"
ABI_TAG = "cp38"


def in_repository():
    top = REPO / "CMakeLists.txt"
    return (
        top.is_file()
        and "project(capsum" in top.read_text(encoding="utf-8")
        and (REPO / "core").is_dir()
        and (REPO / "capi" / "include" / "capsum.h").is_file()
    )


def copy_sources():
    """Copies the core and the C face into _core/ and writes the version
    header that CMake writes for the other builds."""
    if CORE.exists():
        shutil.rmtree(CORE)
    keep = shutil.ignore_patterns("CMakeLists.txt", "*.def", "*.map")
    for folder in ("core", "capi"):
        shutil.copytree(REPO / folder, CORE / folder, ignore=keep)
    top = (REPO / "CMakeLists.txt").read_text(encoding="utf-8")
    version = re.search(r"project\(capsum VERSION ([0-9]+)\.([0-9]+)\.([0-9]+)", top)
    major, minor, patch = version.groups()
    # The version headers CMake writes from the same templates: capsum/Version.h
    # for the library, capsum_version.h for capsum.h.
    (CORE / "generated" / "capsum").mkdir(parents=True)
    for template, target in (
        (REPO / "cmake" / "Version.h.in", CORE / "generated" / "capsum" / "Version.h"),
        (REPO / "capi" / "include" / "capsum_version.h.in", CORE / "generated" / "capsum_version.h"),
    ):
        header = template.read_text(encoding="utf-8")
        for name, value in (
            ("PROJECT_VERSION_MAJOR", major),
            ("PROJECT_VERSION_MINOR", minor),
            ("PROJECT_VERSION_PATCH", patch),
            ("PROJECT_VERSION", f"{major}.{minor}.{patch}"),
        ):
            header = header.replace(f"@{name}@", value)
        target.write_text(header, encoding="utf-8")


def project_version():
    header = (CORE / "generated" / "capsum" / "Version.h").read_text(encoding="utf-8")
    return re.search(r'#define CAPSUM_VERSION "([^"]+)"', header).group(1)


# An unpacked sdist (it has PKG-INFO) builds from its own _core/ only.
if not (HERE / "PKG-INFO").exists() and in_repository():
    copy_sources()
if not (CORE / "capi" / "include" / "capsum.h").is_file():
    raise SystemExit("capsum: _core/ is missing: build from the repository or from the sdist")

# glibc_compat.cpp goes into the extension itself (a library's member would
# not be taken: nothing of the package asks for it).
COMPAT = "_core/capi/glibc_compat.cpp"
core_sources = sorted(
    str(p.relative_to(HERE)) for p in list((CORE / "core").glob("*.cpp")) + list((CORE / "capi").glob("*.cpp"))
    if str(p.relative_to(HERE)) != COMPAT
)
include_dirs = ["_core", "_core/capi/include", "_core/generated"]

# The core and the C face as a static library of their own, compiled as C++20
# (the extension itself is C). CAPSUM_STATIC: no dllimport on Windows.
core_library = (
    "capsum_core",
    {
        "sources": core_sources,
        "include_dirs": include_dirs,
        "macros": [("CAPSUM_STATIC", "1"), ("NDEBUG", "1")],
        "cflags": ["-std=c++20", "-O2", "-g0", "-fvisibility=hidden", "-fvisibility-inlines-hidden",
                   "-ffunction-sections", "-fdata-sections"],
    },
)

LINUX = sys.platform.startswith("linux")

extension = Extension(
    "capsum._capsum",
    sources=sorted(str(p.relative_to(HERE)) for p in (HERE / "src" / "capsum").glob("*.c"))
    + ([COMPAT] if LINUX else []),
    depends=sorted(str(p.relative_to(HERE)) for p in (HERE / "src" / "capsum").glob("*.h")),
    include_dirs=include_dirs,
    define_macros=[("Py_LIMITED_API", LIMITED_API), ("CAPSUM_STATIC", "1")],
    extra_compile_args=["-O2", "-g0", "-fvisibility=hidden", "-ffunction-sections", "-fdata-sections"],
    # The C++ runtime linked in and kept local (as libcapsum.so.1 does), so the
    # extension loads beside any other libstdc++; nothing of the core is exported,
    # and what the C face does not reach is left out.  libgcc_s.so.1 stays
    # shared (see glibc_compat.cpp): the extension loads on glibc 2.17 on.
    extra_link_args=["-static-libstdc++", "-Wl,--exclude-libs,ALL", "-Wl,--gc-sections", "-s"],
    language="c++",
    py_limited_api=True,
)


class bdist_wheel(_bdist_wheel):
    """The wheel's platform tag: CAPSUM_WHEEL_PLATFORM when given (make-dist.sh
    gives the manylinux tags `auditwheel show` finds for the wheel it builds,
    and its test holds them to the extension's symbols), else the plain one."""

    def get_tag(self):
        python, abi, platform = super().get_tag()
        return python, abi, os.environ.get("CAPSUM_WHEEL_PLATFORM") or platform


setup(
    version=project_version(),
    libraries=[core_library],
    ext_modules=[extension],
    options={"bdist_wheel": {"py_limited_api": ABI_TAG}},
    cmdclass={"bdist_wheel": bdist_wheel},
)
