"""The application icon: the logo's idea in small, a yellow disc with a darker
rim bearing a black italic Q, at the usual icon sizes with soft (alpha) edges."""

import math

from shapes import ellipse, seg, rect, union, inter, sub, shear, scale, coverage

SIZES = (16, 24, 32, 48, 64, 256)


def _q():
    """The Q on a 100 x 100 design square, slanted like the logo's."""
    ring = sub(ellipse(48, 47, 27, 30), ellipse(48, 47, 14, 18))
    tail = inter(seg(55, 63, 78, 88, 12), rect(48, 57, 86, 86))
    return shear(union(ring, tail), 0.2, 77)


def render_icon(size):
    """Rows of RGBA bytes, top row first."""
    k = size / 100.0
    disc_s, q_s = scale(ellipse(50, 50, 48, 48), k), scale(_q(), k)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            (a,) = coverage(disc_s, x, y, (0.0,))
            if a == 0.0:
                row += b'\0\0\0\0'
                continue
            (c,) = coverage(q_s, x, y, (0.0,))
            u, v = (x + 0.5) / k - 50, (y + 0.5) / k - 50
            r = math.sqrt(u * u + v * v) / 48
            light = max(0.0, 1.0 - 0.55 * math.sqrt((u + 18) ** 2 + (v + 22) ** 2) / 70)
            level = 110 + 145 * light
            level *= 0.45 + 0.55 * min(1.0, max(0.0, (1.0 - r) * 48 / 5))
            level *= 1.0 - c
            lv = int(round(min(255.0, level)))
            row += bytes((lv, lv, 0, int(round(255 * a))))
        rows.append(bytes(row))
    return rows


def render_icons():
    return {size: render_icon(size) for size in SIZES}
