#!/usr/bin/env python3
"""Writes the small picture files the open and save tests read, byte by byte
from the published layouts, independently of the program's own writer."""
import struct
from pathlib import Path

here = Path(__file__).resolve().parent


def bmp8():
    # 7 x 5 pixels, 8 bits per pixel, a full table of 256 distinct colours,
    # rows bottom-up, each padded to 8 bytes.
    w, h = 7, 5
    table = b"".join(bytes(((i * 7) & 255, (i * 13 + 5) & 255, (255 - i), 0)) for i in range(256))
    stride = (w + 3) // 4 * 4
    rows = b""
    for y in range(h - 1, -1, -1):  # bottom row first
        row = bytes((x * 37 + y * 11 + 3) & 255 for x in range(w))
        rows += row + bytes(stride - w)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    (here / "pal8.bmp").write_bytes(header + info + table + rows)


def icon():
    # One 4 x 2 image of 24 bits with its AND mask: the left half red, the
    # right half blue, the last pixel transparent.
    w, h = 4, 2
    stride = (w * 3 + 3) // 4 * 4
    xor = b""
    for y in range(h - 1, -1, -1):
        # A transparent pixel has the AND bit set over black; over another
        # colour the bit would invert the screen there.
        row = b"".join(bytes((0, 0, 0)) if (x, y) == (3, 0) else
                       bytes((0, 0, 255)) if x < 2 else bytes((255, 0, 0)) for x in range(w))
        xor += row + bytes(stride - len(row))
    mask = b""
    for y in range(h - 1, -1, -1):
        bits = 0x10 if y == 0 else 0x00  # pixel 3 of the top row
        mask += bytes((bits, 0, 0, 0))
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, 1, 24, len(image), 22)
    (here / "small.ico").write_bytes(directory + image)


bmp8()
icon()
