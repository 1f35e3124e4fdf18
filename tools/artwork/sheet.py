"""The 320x200 glyph sheet: every glyph in its cell, in the blue shades on the
colour key, shaded light to dark from top to bottom inside a dark outline."""

from formats import palette, TRANSPARENT, BLUES
from glyphs import GLYPHS, CHARACTERS, cell_of, T, B
from shapes import sample_mask, squared_distance_to

WIDTH, HEIGHT, CELL = 320, 200, 32
OUTLINE = 1.15     # width of the dark outline around the fill
EDGE = 41          # outline colour, the darkest blue
FILL = [34, 34, 35, 36, 36, 37]  # fill shades from the cap top to the baseline


def _mix(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(3))


def _nearest_blue(rgb):
    pal = palette()
    return min(BLUES, key=lambda i: (sum((pal[i][k] - rgb[k]) ** 2 for k in range(3)), i))


def _fill_colour(y):
    """The fill shade of pixel row y of a cell (continuous, as RGB)."""
    pal = palette()
    t = (y + 0.5 - T) / (B - T) * (len(FILL) - 1)
    t = max(0.0, min(t, len(FILL) - 1.0))
    k = min(int(t), len(FILL) - 2)
    return _mix(pal[FILL[k]], pal[FILL[k + 1]], t - k)


def render_glyph(shape, n=8):
    """32 rows of 32 indices.  The fill is sampled n x n per pixel; the
    outline is every sample within OUTLINE pixels of a fill sample, found by
    a distance transform, so it follows the drawn shape exactly."""
    pal = palette()
    w = CELL * n
    mask = sample_mask(shape, CELL, CELL, n)
    near = squared_distance_to(mask, w, w)
    limit = (OUTLINE * n) ** 2
    cell = [[TRANSPARENT] * CELL for _ in range(CELL)]
    for y in range(CELL):
        fill_rgb = _fill_colour(y)
        for x in range(CELL):
            fill = lit = 0
            for j in range(n):
                base = (y * n + j) * w + x * n
                for i in range(base, base + n):
                    fill += mask[i]
                    lit += near[i] <= limit
            if 2 * lit < n * n:
                continue
            a = fill / lit
            # Stay on the fill's own band where the pixel is (almost) all fill,
            # so the gradient keeps clean bands instead of nearest-colour noise.
            if a > 0.97:
                rgb = fill_rgb
            else:
                rgb = _mix(pal[EDGE], fill_rgb, a)
            cell[y][x] = _nearest_blue(rgb)
    return cell


def render_sheet():
    """200 rows of 320 indices, top row first."""
    sheet = [[TRANSPARENT] * WIDTH for _ in range(HEIGHT)]
    for ch in CHARACTERS:
        col, row = cell_of(ch)
        cell = render_glyph(GLYPHS[ch]())
        for y in range(CELL):
            sheet[CELL * row + y][CELL * col:CELL * col + CELL] = cell[y]
    return sheet
