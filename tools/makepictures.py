#!/usr/bin/env python3
"""Draws the program's pictures and writes them as XPM files.

The 13 tool bar glyphs (30 x 30, transparent background), the program icon
(32 x 32) and the maker's logo for the about box (53 x 82) are all drawn here
from simple shapes, in the 16 colours of the classic VGA palette, so that they
can be changed and redrawn instead of being edited pixel by pixel.

Each picture is drawn three times: at its size (name.xpm), at twice its size
(name@2x.xpm) and at three times it (name@3x.xpm), for scaled screens, where
the shapes are drawn again on the finer grid instead of repeating the pixels.
Coordinates are always those of the picture at its own size; outlines and
one-pixel lines keep their weight (two pixels at twice the size, three at
three times).

    python3 tools/makepictures.py [output folder]   (default: src/resources)
"""

import math
import os
import struct
import sys
import zlib

# The 16 colours every picture draws with; one XPM character each.
PALETTE = {
    "k": "#000000",  # black
    "m": "#800000",  # maroon (dark red)
    "g": "#008000",  # green
    "o": "#808000",  # olive
    "n": "#000080",  # navy
    "p": "#800080",  # purple
    "t": "#008080",  # teal
    "s": "#C0C0C0",  # silver
    "d": "#808080",  # grey
    "r": "#FF0000",  # red
    "l": "#00FF00",  # lime
    "y": "#FFFF00",  # yellow
    "b": "#0000FF",  # blue
    "f": "#FF00FF",  # fuchsia
    "a": "#00FFFF",  # aqua
    "w": "#FFFFFF",  # white
}
CLEAR = "."

# Device pixels per picture pixel of the picture being drawn: 1, 2 or 3.
SCALE = 1


class Picture:
    """A grid of palette characters; CLEAR is a transparent pixel."""

    def __init__(self, width, height, background=CLEAR):
        self.width = width * SCALE
        self.height = height * SCALE
        self.pixels = [[background] * self.width for _ in range(self.height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def paint(self, area, fill=None, outline=None):
        """Fills a set of pixels and rings it with an outline one picture
        pixel wide: the pixels of the set that have a pixel outside it within
        that distance straight up, down, left or right."""
        for (x, y) in area:
            if outline and any(n not in area for d in range(1, SCALE + 1) for n in
                               ((x - d, y), (x + d, y), (x, y - d), (x, y + d))):
                self.put(x, y, outline)
            elif fill:
                self.put(x, y, fill)

    def xpm(self, name):
        used = sorted({c for row in self.pixels for c in row})
        lines = ["/* XPM */",
                 "static const char *%s[] = {" % name,
                 '"%d %d %d 1",' % (self.width, self.height, len(used))]
        for c in used:
            lines.append('"%s c %s",' % (c, "None" if c == CLEAR else PALETTE[c]))
        rows = ['"%s"' % "".join(row) for row in self.pixels]
        lines.append(",\n".join(rows))
        lines.append("};")
        return "\n".join(lines) + "\n"

    def png(self):
        """The picture as a PNG file: 8-bit RGBA, CLEAR fully transparent."""
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        rows = b""
        for row in self.pixels:
            rows += b"\0"
            for c in row:
                rows += bytes(4) if c == CLEAR else bytes.fromhex(PALETTE[c][1:]) + b"\xff"
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


# Areas: sets of (x, y) pixels of the picture being drawn (at SCALE), tested
# at pixel centres; the shapes are given at the picture's own size.

def blocks(pixels):
    """The pixels that show the given pixels of the picture's own size."""
    return {(x * SCALE + i, y * SCALE + j) for (x, y) in pixels
            for i in range(SCALE) for j in range(SCALE)}


def turnedEllipse(at, cu, cv, ru, rv):
    """The pixels inside an ellipse whose axes lie along a turned frame made
    by along(); (cu, cv) is its centre in that frame."""
    ox, oy = at(0, 0)
    ux, uy = at(1, 0)[0] - ox, at(1, 0)[1] - oy
    vx, vy = at(0, 1)[0] - ox, at(0, 1)[1] - oy
    cx, cy = at(cu, cv)
    reach = max(ru, rv) + 1
    area = set()
    for x in range(math.floor((cx - reach) * SCALE), math.ceil((cx + reach) * SCALE) + 1):
        for y in range(math.floor((cy - reach) * SCALE), math.ceil((cy + reach) * SCALE) + 1):
            dx, dy = (x + 0.5) / SCALE - cx, (y + 0.5) / SCALE - cy
            u, v = dx * ux + dy * uy, dx * vx + dy * vy
            if (u / ru) ** 2 + (v / rv) ** 2 <= 1.0:
                area.add((x, y))
    return area


def rect(x0, y0, x1, y1):
    """The pixels from (x0, y0) to (x1, y1), both corners included."""
    return {(x, y) for x in range(x0 * SCALE, (x1 + 1) * SCALE)
            for y in range(y0 * SCALE, (y1 + 1) * SCALE)}


def polygon(points):
    """The pixels whose centres lie inside a polygon (even-odd rule)."""
    points = [(x * SCALE, y * SCALE) for (x, y) in points]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    area = set()
    for y in range(math.floor(min(ys)), math.ceil(max(ys)) + 1):
        cy = y + 0.5
        for x in range(math.floor(min(xs)), math.ceil(max(xs)) + 1):
            cx = x + 0.5
            inside = False
            j = len(points) - 1
            for i in range(len(points)):
                (xi, yi), (xj, yj) = points[i], points[j]
                if (yi > cy) != (yj > cy) and cx < (xj - xi) * (cy - yi) / (yj - yi) + xi:
                    inside = not inside
                j = i
            if inside:
                area.add((x, y))
    return area


def ellipse(cx, cy, rx, ry):
    """The pixels whose centres lie inside an ellipse centred at (cx, cy)."""
    cx, cy, rx, ry = cx * SCALE, cy * SCALE, rx * SCALE, ry * SCALE
    return {(x, y)
            for x in range(math.floor(cx - rx), math.ceil(cx + rx) + 1)
            for y in range(math.floor(cy - ry), math.ceil(cy + ry) + 1)
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0}


def line(x0, y0, x1, y1):
    """A line one picture pixel wide, both ends included."""
    area = set()
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        area.add((x0, y0))
        if x0 == x1 and y0 == y1:
            return blocks(area)
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def band(points, width):
    """A stroke of the given width along a polyline of float points."""
    area = set()
    half = width / 2.0
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        length = math.hypot(bx - ax, by - ay) or 1.0
        nx, ny = -(by - ay) / length * half, (bx - ax) / length * half
        area |= polygon([(ax + nx, ay + ny), (bx + nx, by + ny),
                         (bx - nx, by - ny), (ax - nx, ay - ny)])
        area |= ellipse(bx, by, half, half)
    if points:
        area |= ellipse(points[0][0], points[0][1], half, half)
    return area


def arc(cx, cy, rx, ry, start, end, steps=48):
    """Points along an elliptic arc, angles in degrees, counter-clockwise
    on screen (y grows downwards, so the sine is subtracted)."""
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy - ry * math.sin(math.radians(start + (end - start) * i / steps)))
            for i in range(steps + 1)]


def along(origin, axis):
    """Maps (u, v) in a frame turned along a direction to picture points."""
    ox, oy = origin
    ux, uy = axis
    length = math.hypot(ux, uy)
    ux, uy = ux / length, uy / length
    vx, vy = -uy, ux

    def to_picture(u, v):
        return (ox + u * ux + v * vx, oy + u * uy + v * vy)
    return to_picture


# The tool bar glyphs, 30 x 30.

def glyphOpenFolder():
    p = Picture(30, 30)
    # The back of the folder with its tab, then the open front cover.
    p.paint(polygon([(2, 12), (7, 12), (9, 10), (15, 10), (16, 12), (22, 12),
                     (22, 27), (2, 27)]), "o", "k")
    p.paint(polygon([(6, 17), (28, 17), (23, 27.5), (1.5, 27.5)]), "y", "k")
    # A curved arrow rising from the folder and turning down into it.
    p.paint(band(arc(20, 10, 6, 6, 200, 40, 24), 2.0), "k")
    tipx, tipy = arc(20, 10, 6, 6, 40, 40, 1)[0]
    p.paint(polygon([(tipx - 3.5, tipy - 1.5), (tipx + 4.5, tipy - 2.0),
                     (tipx + 2.0, tipy + 5.0)]), "k")
    return p


def glyphFloppy():
    p = Picture(30, 30)
    body = polygon([(3, 3), (24, 3), (27, 6), (27, 27), (3, 27)])
    p.paint(body, "o", "k")
    # The paper label at the top and the metal shutter at the bottom.
    p.paint(rect(7, 3, 22, 13), "w", "k")
    for y in (6, 8, 10):
        p.paint(line(9, y, 20, y), "d")
    p.paint(rect(9, 18, 22, 26), "k")
    p.paint(rect(11, 20, 14, 24), "o")
    return p


def glyphPencil():
    p = Picture(30, 30)
    # A frame whose u axis runs from the tip (bottom left) to the end.
    at = along((3.0, 27.0), (1.0, -1.0))
    p.paint(polygon([at(7, -3.2), at(24, -3.2), at(24, 3.2), at(7, 3.2)]), "o", "k")
    p.paint(polygon([at(24, -3.2), at(29, -3.2), at(29, 3.2), at(24, 3.2)]), "s", "k")
    p.paint(polygon([at(0, 0), at(7.5, -3.2), at(7.5, 3.2)]), "y", "k")
    p.paint(polygon([at(-0.5, 0), at(3.5, -1.6), at(3.5, 1.6)]), "k")
    p.paint(band([at(8, 0), at(23, 0)], 1.0), "y")
    return p


def glyphLine():
    p = Picture(30, 30)
    p.paint(line(3, 3, 26, 26), "k")
    return p


def glyphEllipse():
    p = Picture(30, 30)
    p.paint(ellipse(15, 15, 13, 9), None, "k")
    return p


def glyphRectangle():
    p = Picture(30, 30)
    p.paint(rect(3, 6, 26, 23), None, "k")
    return p


def glyphPaintCan():
    p = Picture(30, 30)
    # The can lies tipped over, its mouth turned to the lower right; u runs
    # along the can from its bottom to its mouth, v across it.
    at = along((3.0, 6.0), (1.0, 0.75))
    body = polygon([at(0, -6), at(13, -6), at(13, 6), at(0, 6)])
    body |= turnedEllipse(at, 0, 0, 2.5, 6)
    p.paint(body, "o", "k")
    p.paint(turnedEllipse(at, 13, 0, 2.5, 6), "k", "k")
    p.paint(turnedEllipse(at, 13, 0, 1.5, 4.8), "b")
    p.paint(band([at(3, -6), at(4, -9), at(9, -9), at(10, -6)], 1.2), "k")
    # The paint runs out of the lower lip of the mouth into a puddle.
    lipx, lipy = at(13.5, 4.5)
    p.paint(band([(lipx, lipy), (lipx + 2, lipy + 3), (lipx + 2.5, 26)], 2.6), "b")
    p.paint(ellipse(lipx + 1.5, 26.5, 8.5, 2.5), "b")
    return p


def glyphEraser():
    p = Picture(30, 30)
    # A grey slab seen from above at an angle, with a yellow block on it.
    p.paint(polygon([(1, 24), (22, 24), (22, 28), (1, 28)]), "d", "k")
    p.paint(polygon([(1, 24.5), (6, 19.5), (29, 19.5), (22, 24.5)]), "s", "k")
    p.paint(polygon([(22, 24), (29, 19), (29, 23), (22, 28)]), "d", "k")
    p.paint(polygon([(3, 15), (20, 15), (20, 23), (3, 23)]), "y", "k")
    p.paint(polygon([(3, 15.5), (9, 9.5), (26, 9.5), (20, 15.5)]), "y", "k")
    p.paint(polygon([(20, 15), (26, 9), (26, 17), (20, 23)]), "o", "k")
    return p


def glyphTwoSheets():
    p = Picture(30, 30)
    for (x, y) in ((3, 2), (11, 9)):
        sheet = polygon([(x, y), (x + 11, y), (x + 16, y + 5), (x + 16, y + 19),
                         (x, y + 19)])
        p.paint(sheet, "w", "k")
        p.paint(polygon([(x + 11, y), (x + 16, y + 5), (x + 11, y + 5)]), "s", "k")
        for row in range(y + 5, y + 18, 3):
            right = x + 9 if row < y + 7 else x + 13
            p.paint(line(x + 3, row, right, row), "d")
    return p


def glyphCamera():
    p = Picture(30, 30)
    p.paint(rect(9, 6, 18, 10), "o", "k")
    p.paint(rect(21, 7, 25, 10), "s", "k")
    p.paint(polygon([(2, 10), (28, 10), (28, 25), (2, 25)]), "o", "k")
    p.paint(ellipse(15, 17.5, 6.5, 6.5), "k", "k")
    p.paint(ellipse(15, 17.5, 4.5, 4.5), "d", "k")
    p.paint(ellipse(13.8, 16.3, 1.3, 1.3), "w")
    p.paint(rect(4, 12, 7, 13), "y")
    return p


def glyphDashedRect():
    p = Picture(30, 30)
    # Walk the outline clockwise and keep 3 pixels out of every 5.
    path = ([(x, 6) for x in range(3, 27)] + [(26, y) for y in range(7, 24)] +
            [(x, 23) for x in range(25, 2, -1)] + [(3, y) for y in range(22, 6, -1)])
    assert blocks(path) == rect(3, 6, 26, 23) - rect(4, 7, 25, 22)
    p.paint(blocks({pt for i, pt in enumerate(path) if i % 5 < 3}), "k")
    return p


def glyphUndo():
    p = Picture(30, 30)
    # From the lower right, up and over to the left, ending in a head
    # that points left.
    p.paint(band(arc(15, 17, 9, 8, -70, 90, 32), 3.4), "b")
    p.paint(polygon([(15.5, 9.0 - 6.5), (15.5, 9.0 + 6.5), (5.5, 9.0)]), "b")
    return p


def glyphCross():
    p = Picture(30, 30)
    p.paint(band([(5, 5), (25, 25)], 4.0) | band([(25, 5), (5, 25)], 4.0), "m")
    return p


GLYPHS = [glyphOpenFolder, glyphFloppy, glyphPencil, glyphLine, glyphEllipse,
          glyphRectangle, glyphPaintCan, glyphEraser, glyphTwoSheets,
          glyphCamera, glyphDashedRect, glyphUndo, glyphCross]


# The program icon: a sheet with a few coloured figures and a pencil on it.

def programIcon():
    p = Picture(32, 32)
    p.paint(rect(1, 2, 23, 29), "w", "k")
    p.paint(rect(2, 30, 24, 30) | rect(24, 3, 24, 30), "d")
    p.paint(ellipse(8.5, 9.5, 5.5, 5.5), "r", "m")
    p.paint(rect(11, 14, 19, 21), "b", "n")
    p.paint(band([(4, 25), (7, 20), (11, 26), (16, 24)], 1.6), "g")
    # A pencil leaning in from the upper right, its point at the line's end.
    at = along((16.5, 25.0), (0.6, -1.0))
    p.paint(polygon([at(5, -2.6), at(21, -2.6), at(21, 2.6), at(5, 2.6)]), "y", "k")
    p.paint(polygon([at(21, -2.6), at(24, -2.6), at(24, 2.6), at(21, 2.6)]), "r", "k")
    p.paint(polygon([at(0, 0), at(5.5, -2.6), at(5.5, 2.6)]), "s", "k")
    p.paint(polygon([at(-0.5, 0), at(2.5, -1.3), at(2.5, 1.3)]), "k")
    return p


# The maker's logo: a painter's palette over a brush, on a framed ground.

def makerLogo():
    p = Picture(53, 82, "n")
    p.paint(rect(0, 0, 52, 81) - rect(2, 2, 50, 79), "s")
    p.paint(rect(2, 2, 50, 79) - rect(3, 3, 49, 78), "k")
    # The palette: a rounded board with a thumb hole and six paint blobs.
    board = ellipse(26, 30, 21, 16) - ellipse(36, 37, 3.3, 3.3)
    board -= ellipse(44, 40, 6, 5)
    p.paint(board, "y", "o")
    for (x, y, c) in ((13, 25, "r"), (20, 19, "b"), (29, 18, "l"),
                      (38, 22, "f"), (12, 34, "a"), (21, 38, "w")):
        p.paint(ellipse(x, y, 3.2, 3.2), c, "k")
    # The brush, lying across from the lower left to the palette.
    at = along((10.0, 70.0), (1.0, -1.35))
    p.paint(polygon([at(13, -2.2), at(40, -1.4), at(40, 1.4), at(13, 2.2)]), "m", "k")
    p.paint(polygon([at(8, -2.6), at(14, -2.6), at(14, 2.6), at(8, 2.6)]), "s", "k")
    p.paint(polygon([at(-1, 0), at(3, -2.8), at(8.5, -2.6), at(8.5, 2.6), at(3, 2.8)]),
            "r", "k")
    # A brush stroke along the bottom, left by the brush.
    p.paint(band([(7, 75), (16, 71), (25, 75), (34, 71), (44, 75)], 3.0), "r")
    return p


def main():
    global SCALE
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src", "resources")
    os.makedirs(folder, exist_ok=True)
    draws = [("glyph%02d" % i, draw) for i, draw in enumerate(GLYPHS)]
    draws += [("pikolor", programIcon), ("logo", makerLogo)]
    for SCALE, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
        for name, draw in draws:
            picture = draw()
            with open(os.path.join(folder, name + suffix + ".xpm"), "w", encoding="ascii") as f:
                f.write(picture.xpm(name + suffix.replace("@", "_") + "_xpm"))
        if SCALE == 2 and len(sys.argv) <= 1:
            # The icon at twice its size for the desktop's icon theme too.
            packaging = os.path.join(folder, "..", "..", "packaging", "pikolor-64.png")
            with open(packaging, "wb") as f:
                f.write(programIcon().png())


if __name__ == "__main__":
    main()
