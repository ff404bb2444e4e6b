#!/usr/bin/env python3
"""Writes capsum's two pictures from the pixel rows below.

    programs/windows/app/res/capsum.ico   the program's icon: a cheque with a gold yuan coin,
                         one image, 32 x 32, 16 colours (4 bits per pixel)
    programs/windows/app/res/convert.bmp  the convert button's glyph: a yuan coin, 16 x 16,
                         4 bits per pixel, a palette of exactly 5 colours; its
                         lower-left pixel gives the transparent colour

Each picture is drawn one character per pixel, top row first; its legend maps
a character to a colour. Run from anywhere: python3 tools/make_pictures.py
Standard library only; the output is byte-for-byte reproducible.
"""

import os
import struct

# ---------------------------------------------------------------------------
# The icon. '.' is transparent (the icon's AND mask); every other character is
# one of the palette's colours.
ICON_LEGEND = {
    ".": (0, 0, 0),        # transparent (masked)
    "g": (0, 112, 48),     # cheque frame and bank mark
    "c": (250, 246, 224),  # cheque paper
    "G": (160, 210, 160),  # band across the top of the cheque
    "n": (40, 60, 140),    # lines for the amount and the signature
    "s": (128, 128, 128),  # the cheque's shadow
    "o": (168, 104, 0),    # coin rim
    "y": (255, 204, 0),    # coin face
    "h": (255, 240, 160),  # light on the coin's upper-left edge
    "r": (192, 0, 0),      # the yuan sign
}

ICON_ROWS = [
    "................................",
    "................................",
    "................................",
    "ggggggggggggggggggggggggggggg...",
    "gcccccccccccccccccccccccccccgs..",
    "gcGggggggggGGGGGGGGGGGGGGGGcgs..",
    "gcGGGGGGGGGGGGGGGGGGGGGGGGGcgs..",
    "gcccccccccccccccccccccccccccgs..",
    "gcccccccccccccccccccccccccccgs..",
    "gcccccccccccccccccccccccccccgs..",
    "gccnnnnnnnnnnnnnnnnnnnnnnnccgs..",
    "gcccccccccccccccccccccccccccgs..",
    "gcccccccccccccccccccccccccccgs..",
    "gccnnnnnnnnnnnnnnnnnnnnnnnccgs..",
    "gcccccccccccccccccccccccccccgs..",
    "gcccccccccccccccccccooooooccgs..",
    "gccnnnnnnnnnnnnnnnoohhhhhhoogs..",
    "gccccccccccccccccohhyyyyyyyyos..",
    "gcccccccccccccccohrryyyyyyrryo..",
    "gcccccccccccccccohyrryyyyrryyo..",
    "gggggggggggggggohyyyrryyrryyyyo.",
    ".ssssssssssssssohyyyyrrrryyyyyo.",
    "...............ohyyyyyrryyyyyyo.",
    "...............ohyyrrrrrrrryyyo.",
    "...............ohyyyyyrryyyyyyo.",
    "...............ohyyrrrrrrrryyyo.",
    "................ohyyyyrryyyyyo..",
    "................oyyyyyrryyyyyo..",
    ".................oyyyyrryyyyo...",
    "..................ooyyyyyyoo....",
    "....................oooooo......",
    "................................",
]

# ---------------------------------------------------------------------------
# The button glyph. The button draws its lower-left pixel's colour as
# transparent, so '.' is a colour no other pixel uses.
GLYPH_LEGEND = {
    ".": (255, 0, 255),    # transparent
    "o": (168, 104, 0),    # coin rim
    "y": (255, 204, 0),    # coin face
    "h": (255, 240, 160),  # light on the upper-left edge
    "r": (192, 0, 0),      # the yuan sign
}

GLYPH_ROWS = [
    "................",
    ".....oooooo.....",
    "...oohhhhhhoo...",
    "..ohhyyyyyyyyo..",
    "..ohryyyyyyryo..",
    ".ohyyryyyyryyyo.",
    ".ohyyyryyryyyyo.",
    ".ohyyyyrryyyyyo.",
    ".ohyrrrrrrrryyo.",
    ".ohyyyyrryyyyyo.",
    ".ohyrrrrrrrryyo.",
    "..oyyyyrryyyyo..",
    "..oyyyyrryyyyo..",
    "...ooyyyyyyoo...",
    ".....oooooo.....",
    "................",
]


def check_picture(rows, legend, size):
    assert len(rows) == size, "picture must have %d rows" % size
    for row in rows:
        assert len(row) == size, "row %r must have %d pixels" % (row, size)
        for ch in row:
            assert ch in legend, "pixel %r has no colour in the legend" % ch


def palette_bytes(colours, entries):
    """RGBQUADs (blue, green, red, reserved), padded with black to `entries`."""
    out = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)
    return out + b"\0\0\0\0" * (entries - len(colours))


def pixels_4bpp(rows, index):
    """Bottom-up rows of 4-bit palette indices, each padded to 4 bytes."""
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for i in range(0, len(row), 2):
            line.append((index[row[i]] << 4) | index[row[i + 1]])
        while len(line) % 4:
            line.append(0)
        out += line
    return bytes(out)


def info_header(width, height, size_image, colours_used):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, size_image,
                       0, 0, colours_used, colours_used)


def make_icon(rows, legend):
    check_picture(rows, legend, 32)
    assert len(legend) <= 16, "the icon has 16 colours at most"
    colours = list(legend.values())
    index = {ch: i for i, ch in enumerate(legend)}
    xor = pixels_4bpp(rows, index)
    # AND mask: 1 bit per pixel, set where the picture is transparent.
    mask = bytearray()
    for row in reversed(rows):
        bits = 0
        for ch in row:
            bits = (bits << 1) | (1 if ch == "." else 0)
        mask += bits.to_bytes(4, "big")  # 32 pixels = 4 bytes, already aligned
    # Inside an icon the header's height covers the colour image and the mask.
    image = (info_header(32, 64, len(xor) + len(mask), 0) + palette_bytes(colours, 16)
             + xor + bytes(mask))
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def make_glyph(rows, legend):
    check_picture(rows, legend, 16)
    assert len(legend) == 5, "the glyph's palette has exactly 5 colours"
    colours = list(legend.values())
    index = {ch: i for i, ch in enumerate(legend)}
    bits = pixels_4bpp(rows, index)
    info = info_header(16, 16, len(bits), len(colours)) + palette_bytes(colours, len(colours))
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return header + info + bits


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    res = os.path.join(root, "app", "res")
    os.makedirs(res, exist_ok=True)
    for name, data in (("capsum.ico", make_icon(ICON_ROWS, ICON_LEGEND)),
                       ("convert.bmp", make_glyph(GLYPH_ROWS, GLYPH_LEGEND))):
        with open(os.path.join(res, name), "wb") as f:
            f.write(data)
        print("wrote programs/windows/app/res/%s (%d bytes)" % (name, len(data)))


if __name__ == "__main__":
    main()
