"""The 256x148 logo: a shaded yellow ellipse that fills the bitmap, bearing the
word Quib in black italic letters.

Everything is worked out as a brightness of yellow and then mapped to the
nearest entry of the palette's yellow ramp, which runs from black to full
yellow; so the letters' edges, their shadow and the darker rim all blend
smoothly inside the ellipse.  The ellipse's own edge cannot blend, since the
pixels outside it hold the colour key: a pixel belongs to the ellipse exactly
when its centre lies inside it, and the rim darkens towards that edge so the
keyed outline stays clean over black and over white alike.
"""

import math

from formats import YELLOW_RAMP, TRANSPARENT
from shapes import rect, rrect, ellipse, seg, union, inter, sub, shear, translate, coverage

WIDTH, HEIGHT = 256, 148
CX, CY, RX, RY = WIDTH / 2, HEIGHT / 2, WIDTH / 2, HEIGHT / 2


def inside(x, y):
    """Whether pixel (x, y) belongs to the ellipse (its centre is inside)."""
    u, v = (x + 0.5 - CX) / RX, (y + 0.5 - CY) / RY
    return u * u + v * v <= 1.0


# The word, drawn upright on baseline 106 and then slanted.
BASE, CAP, XH = 106.0, 44.0, 62.0   # baseline, cap top, x-height top
SV, SH = 13.0, 11.0                 # vertical and horizontal stroke weight
SLANT = 0.21


def word():
    q_ring = sub(ellipse(29, 75, 29, 31), ellipse(29, 75, 16, 20))
    q_tail = inter(seg(36, 91, 64, 118, 12), rect(30, 86, 70, 116))
    q = union(q_ring, q_tail)
    u = inter(sub(rrect(66, XH - 40, 108, BASE, 18), rrect(66 + SV, XH - 40, 108 - SV, BASE - SH, 6)),
              rect(60, XH, 112, BASE + 1))
    u = union(u, rect(108 - SV, XH, 108, BASE))
    i = union(rect(117, XH, 117 + SV, BASE), ellipse(117 + SV / 2, 48, 8, 8))
    b = union(rect(140, CAP - 4, 140 + SV, BASE),
              sub(rrect(140, XH, 188, BASE, (0, 20, 20, 0)),
                  rrect(140 + SV, XH + SH, 188 - SV, BASE - SH, (0, 8, 8, 0))))
    shape = union(q, u, i, b)
    return translate(shear(shape, SLANT, BASE), 28, 0)


BAYER = ((0, 8, 2, 10), (12, 4, 14, 6), (3, 11, 1, 9), (15, 7, 13, 5))
DITHER = 8.0   # about one step of the ramp


def _nearest_yellow(level):
    return min(YELLOW_RAMP, key=lambda e: (abs(e[1] - level), e[0]))[0]


def _body(x, y):
    """Brightness (0-255) of the bare ellipse at pixel centre x, y."""
    u, v = (x - CX) / RX, (y - CY) / RY
    r2 = min(u * u + v * v, 1.0)
    # A flattened dome lit from the upper left.
    nx, ny, nz = u, v, 1.6 * math.sqrt(1.0 - r2)
    n = math.sqrt(nx * nx + ny * ny + nz * nz)
    lx, ly, lz = -0.45, -0.65, 1.0
    ln = math.sqrt(lx * lx + ly * ly + lz * lz)
    diffuse = max(0.0, (nx * lx + ny * ly + nz * lz) / (n * ln))
    hx, hy, hz = lx / ln, ly / ln, lz / ln + 1.0
    hn = math.sqrt(hx * hx + hy * hy + hz * hz)
    specular = max(0.0, (nx * hx + ny * hy + nz * hz) / (n * hn)) ** 40
    level = 70 + 170 * diffuse ** 1.3 + 90 * specular
    # Darken towards the edge: distance to the edge in pixels, roughly.
    g = math.sqrt(u * u + v * v)
    grad = math.sqrt((u / RX) ** 2 + (v / RY) ** 2) / max(g, 1e-9)
    dist = (1.0 - g) / grad if g > 1e-6 else 99.0
    rim = min(1.0, max(0.0, dist / 4.0))
    level *= 0.35 + 0.65 * rim
    return min(255.0, level)


def render_logo():
    """148 rows of 256 indices, top row first."""
    letters = word()
    shadow = translate(letters, 4, 4)
    out = [[TRANSPARENT] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if not inside(x, y):
                continue
            level = _body(x + 0.5, y + 0.5)
            (s,) = coverage(shadow, x, y, (0.0,), n=4)
            level *= 1.0 - 0.4 * s
            (c,) = coverage(letters, x, y, (0.0,))
            level *= 1.0 - c
            level += ((BAYER[y % 4][x % 4] + 0.5) / 16 - 0.5) * DITHER
            out[y][x] = _nearest_yellow(level)
    return out
