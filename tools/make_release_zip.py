#!/usr/bin/env python3
"""Writes capsum's release archive, the same bytes for the same inputs.

    make_release_zip.py OUT.zip EPOCH VERSION README NAME=PATH...

Puts each NAME=PATH file into OUT.zip under NAME, README (UTF-8 text with
@VERSION@ in it) as README.txt, and SHA256SUMS over all of them. What would
differ between two builds of the same commit is fixed: every entry carries
the time EPOCH (seconds since 1970, the commit's time) in UTC, entries are in
sorted order, each has fixed Unix permissions, and nothing else (no extra
fields, no comment) is written.

README.txt (its title inside is Chinese, 使用说明) gets an ASCII name: Windows
7's Extract All ignores the zip's UTF-8 flag and would spell a Chinese name
in the system's code page. It is written in UTF-8 with a byte order mark and CR LF line ends.
The mark makes every Notepad, from Windows XP on and whatever the system's
code page, read the file as UTF-8; without it, Notepads before Windows 10
1903 guess, and may read the bytes in the system's code page (code page 936
would suit a Chinese system only, and its English section nowhere else
would need it, but a German one would show mojibake). CR LF because Notepad
before Windows 10 1809 shows LF-only text as one long line.
"""

import hashlib
import os
import sys
import time
import zipfile

README_NAME = "README.txt"


def readme_bytes(path, version):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if "\r" in text:
        sys.exit(f"{path}: write it with LF line ends; CR LF is made here")
    text = text.replace("@VERSION@", version)
    return b"\xef\xbb\xbf" + text.replace("\n", "\r\n").encode("utf-8")


def main(argv):
    if len(argv) < 6:
        sys.exit(__doc__)
    out, epoch, version, readme = argv[1], int(argv[2]), argv[3], argv[4]
    files = {README_NAME: readme_bytes(readme, version)}
    for pair in argv[5:]:
        name, _, path = pair.partition("=")
        with open(path, "rb") as f:
            files[name] = f.read()
    # sha256sum's own format ("HASH  NAME", LF), so that `sha256sum -c` checks it.
    files["SHA256SUMS"] = "".join(
        f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in sorted(files.items())
    ).encode("utf-8")

    # Zip times are local times with two-second steps and no zone: the
    # commit's time in UTC, from 1980 (the format's first year) on.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    partial = out + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in sorted(files):
            entry = zipfile.ZipInfo(name, date_time=stamp)
            entry.create_system = 3  # Unix, so that the permissions below mean something
            mode = 0o755 if name.endswith(".exe") else 0o644
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            # Every name is ASCII, so that every unzipper spells it alike.
            if not name.isascii():
                sys.exit(f"{name}: entry names must be ASCII (Windows 7's Extract All ignores the UTF-8 flag)")
            archive.writestr(entry, files[name], compresslevel=9)
    os.replace(partial, out)


if __name__ == "__main__":
    main(sys.argv)
