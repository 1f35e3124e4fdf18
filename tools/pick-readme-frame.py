#!/usr/bin/env python3
"""Picks, among frames the demo captured, the one the README shows: both scrollers
with text across their lines, the logo whole, and the grid in its plain phase, not
the fine one that flashes.

    pick-readme-frame.py FRAME.png...

Prints the chosen file's path, then why, on standard output. The frames are the
8-bit indexed PNG files capture writes; only Python's own zlib reads them.
"""

import struct
import sys
import zlib

WIDTH, HEIGHT = 640, 480
TOP_STRIP, BOTTOM_STRIP = range(8, 39), range(440, 471)  # the scrollers' rows
CELL = 32  # a glyph's width: a line holds 20


def read_indexed_png(path):
    """The rows (bytes of palette indices) and the palette (r, g, b) of an indexed PNG."""
    data = open(path, "rb").read()
    pos, idat, palette = 8, b"", []
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (width, height, depth, colour, interlace) != (WIDTH, HEIGHT, 8, 3, 0):
                raise SystemExit(f"{path}: not a 640x480 8-bit indexed frame")
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(WIDTH)
    for y in range(HEIGHT):
        start = y * (WIDTH + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + WIDTH])
        for x in range(WIDTH):
            a = line[x - 1] if x else 0
            b = previous[x]
            c = previous[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return rows, palette


def judge(path):
    """(cells of text in the emptier line, logo pixels, grid edges a row) for a frame."""
    rows, palette = read_indexed_png(path)
    # The glyphs are the only blue on screen: the grid is grey, the logo yellow.
    glyph = {i for i, (r, g, b) in enumerate(palette) if b > r and b >= g}
    logo = {i for i, (r, g, b) in enumerate(palette) if r > 128 and g > 128 and b < 64}

    def cells(strip):
        lit = [False] * (WIDTH // CELL)
        for y in strip:
            for x, index in enumerate(rows[y]):
                if index in glyph:
                    lit[x // CELL] = True
        return sum(lit)

    logo_pixels = sum(1 for row in rows for index in row if index in logo)
    # The grid's cells between the strips: white and black change along a row at each
    # cell's edge, every few pixels in the fine phase. The most changes a row has.
    grey = {i for i, (r, g, b) in enumerate(palette) if r == g == b}
    edges = 0
    for y in range(TOP_STRIP[-1] + 8, BOTTOM_STRIP[0] - 8, 8):
        row = [index for index in rows[y] if index in grey]
        edges = max(edges, sum(1 for x in range(1, len(row)) if row[x] != row[x - 1]))
    return min(cells(TOP_STRIP), cells(BOTTOM_STRIP)), logo_pixels, edges


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    judged = {path: judge(path) for path in sys.argv[1:]}
    whole_logo = max(logo for _, logo, _ in judged.values())
    # The logo whole (never under a strip or cut by the edge), the grid's cells showing
    # but not in the fine phase.
    fit = [p for p, (_, logo, edges) in judged.items() if logo >= 0.95 * whole_logo and 4 <= edges <= 40]
    if not fit:
        raise SystemExit("no frame shows the logo whole over the plain grid")
    # Then the fullest scrollers, and of those the grid with the most cells.
    best = max(fit, key=lambda p: (judged[p][0], judged[p][2]))
    text, logo, edges = judged[best]
    print(best)
    print(f"both scrollers show text in {text} of 20 cells or more, the logo {logo} pixels "
          f"(whole: {whole_logo}), the grid {edges} cell edges along a row")


if __name__ == "__main__":
    main()
