"""Pictures for looking at the artwork as a person would: enlarged, with the
palette applied, and keyed over black and over a grid of white rectangles on
black like the demo's background.  Not needed to make the artwork."""

import os

from formats import palette, png, TRANSPARENT
from glyphs import CHARACTERS, cell_of


def grid_background(width, height, cell, gap):
    """White rectangles on black: cell x cell white, gap black between."""
    white = lambda x, y: (x % (cell + gap)) < cell and (y % (cell + gap)) < cell
    return [[(255, 255, 255) if white(x, y) else (0, 0, 0) for x in range(width)]
            for y in range(height)]


def composite(indices, background=None, dx=0, dy=0):
    """Indices over a background (rows of RGB); None shows the key colour."""
    pal = palette()
    h, w = len(indices), len(indices[0])
    if background is None:
        return [[pal[i] for i in row] for row in indices]
    out = [list(row) for row in background]
    for y in range(h):
        for x in range(w):
            i = indices[y][x]
            if i != TRANSPARENT and 0 <= y + dy < len(out) and 0 <= x + dx < len(out[0]):
                out[y + dy][x + dx] = pal[i]
    return out


def enlarge(rgb_rows, k):
    out = []
    for row in rgb_rows:
        line = bytes(c for px in row for c in px * k)
        out += [line] * k
    return out


def save(path, rgb_rows, k):
    rows = enlarge(rgb_rows, k)
    with open(path, 'wb') as f:
        f.write(png(len(rows[0]) // 3, len(rows), rows, 2))


def scroller_line(sheet, text, width):
    """What a scroller strip shows: the text's cells side by side, rows 0-30."""
    line = [[TRANSPARENT] * width for _ in range(31)]
    for n, ch in enumerate(text):
        col, row = cell_of(ch) if ch in CHARACTERS else (0, 0)
        for y in range(31):
            for x in range(32):
                if 32 * n + x < width:
                    line[y][32 * n + x] = sheet[32 * row + y][32 * col + x]
    return line


def write_previews(outdir, sheet, logo):
    os.makedirs(outdir, exist_ok=True)
    save(os.path.join(outdir, 'glyphs-raw.png'), composite(sheet), 4)
    for name, bg in (('black', [[(0, 0, 0)] * 320 for _ in range(200)]),
                     ('white', [[(255, 255, 255)] * 320 for _ in range(200)]),
                     ('grid', grid_background(320, 200, 13, 6))):
        save(os.path.join(outdir, 'glyphs-%s.png' % name), composite(sheet, bg), 4)
    save(os.path.join(outdir, 'logo-raw.png'), composite(logo), 4)
    for name, bg in (('black', [[(0, 0, 0)] * 300 for _ in range(190)]),
                     ('grid', grid_background(300, 190, 17, 9))):
        save(os.path.join(outdir, 'logo-%s.png' % name), composite(logo, bg, 22, 21), 3)
    # A whole screen as the demo composes it: grid, logo, both scrollers.
    screen = grid_background(640, 480, 21, 11)
    screen = composite(logo, screen, 200, 150)
    top = "one that the marquee just couldn't match"
    bottom = "this is a test: abcdefghijklmopqrstuvwxyz  !'(),- 0123456789. wrap! "
    screen = composite(scroller_line(sheet, top, 639), screen, 0, 8)
    screen = composite(scroller_line(sheet, bottom, 639), screen, 0, 440)
    screen = composite(scroller_line(sheet, bottom[42:], 639), screen, 0, 400)
    save(os.path.join(outdir, 'screen.png'), screen, 2)
