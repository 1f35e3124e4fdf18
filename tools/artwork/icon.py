"""The application icon: the logo's idea in small, a yellow disc with a darker
rim bearing a black italic Q, at the usual icon sizes with soft (alpha) edges,
and the same drawing as a scalable SVG picture for the desktop's icon theme."""

import math

from shapes import ellipse, seg, rect, union, inter, sub, shear, scale, coverage

SIZES = (16, 24, 32, 48, 64, 256)

# The drawing on a 100 x 100 design square: the disc, where the light comes
# from and how far it reaches, the rim's width, and the Q's parts and slant.
DISC = (50, 50, 48)
LIGHT = (32, 28)
LIGHT_REACH = 70 / 0.55  # where the light has fallen to nothing
LIT, UNLIT = 255, 110  # the yellow's level at the light and beyond its reach
RIM = 5  # the rim darkens over this width, to RIM_DARK of the level
RIM_DARK = 0.45
Q_OUTER, Q_INNER = (48, 47, 27, 30), (48, 47, 14, 18)
Q_TAIL, Q_TAIL_WIDTH, Q_TAIL_BOX = (55, 63, 78, 88), 12, (48, 57, 86, 86)
Q_SLANT, Q_SLANT_Y = 0.2, 77


def _q():
    """The Q on the design square, slanted like the logo's."""
    ring = sub(ellipse(*Q_OUTER), ellipse(*Q_INNER))
    tail = inter(seg(*Q_TAIL, Q_TAIL_WIDTH), rect(*Q_TAIL_BOX))
    return shear(union(ring, tail), Q_SLANT, Q_SLANT_Y)


def render_icon(size):
    """Rows of RGBA bytes, top row first."""
    k = size / 100.0
    cx, cy, radius = DISC
    disc_s, q_s = scale(ellipse(cx, cy, radius, radius), k), scale(_q(), k)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            (a,) = coverage(disc_s, x, y, (0.0,))
            if a == 0.0:
                row += b'\0\0\0\0'
                continue
            (c,) = coverage(q_s, x, y, (0.0,))
            u, v = (x + 0.5) / k, (y + 0.5) / k
            r = math.sqrt((u - cx) ** 2 + (v - cy) ** 2) / radius
            light = max(0.0, 1.0 - math.sqrt((u - LIGHT[0]) ** 2 + (v - LIGHT[1]) ** 2) / LIGHT_REACH)
            level = UNLIT + (LIT - UNLIT) * light
            level *= RIM_DARK + (1 - RIM_DARK) * min(1.0, max(0.0, (1.0 - r) * radius / RIM))
            level *= 1.0 - c
            lv = int(round(min(255.0, level)))
            row += bytes((lv, lv, 0, int(round(255 * a))))
        rows.append(bytes(row))
    return rows


def render_icons():
    return {size: render_icon(size) for size in SIZES}


def _clip(points, box):
    """A convex polygon cut to a rectangle (x0, y0, x1, y1), one side at a time
    (axis 0 cuts at an x, axis 1 at a y; sign -1 keeps what is above the cut)."""
    x0, y0, x1, y1 = box
    for axis, edge, sign in ((0, x0, -1), (0, x1, 1), (1, y0, -1), (1, y1, 1)):
        out = []
        for i, p in enumerate(points):
            q = points[i - 1]
            p_in, q_in = (p[axis] - edge) * sign <= 0, (q[axis] - edge) * sign <= 0
            if p_in != q_in:
                t = (edge - q[axis]) / (p[axis] - q[axis])
                cut = [q[0] + t * (p[0] - q[0]), q[1] + t * (p[1] - q[1])]
                cut[axis] = edge
                out.append(tuple(cut))
            if p_in:
                out.append(p)
        points = out
    return points


def render_svg():
    """The icon as SVG text: the shapes and shading of render_icon, exactly,
    as gradients over the design square (the levels fall linearly with the
    distance from the light and across the rim, as gradients do)."""
    cx, cy, radius = DISC
    x0, y0, x1, y1 = Q_TAIL
    ln = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / ln * Q_TAIL_WIDTH / 2, (x1 - x0) / ln * Q_TAIL_WIDTH / 2
    tail = _clip([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], Q_TAIL_BOX)

    def ellipse_path(ex, ey, rx, ry):
        return 'M%g %gA%g %g 0 1 0 %g %gA%g %g 0 1 0 %g %gZ' % (
            ex - rx, ey, rx, ry, ex + rx, ey, rx, ry, ex - rx, ey)

    def number(value):
        return ('%.3f' % value).rstrip('0').rstrip('.')

    tail_path = 'M' + 'L'.join('%s %s' % (number(x), number(y)) for x, y in tail) + 'Z'
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<!-- quib\'s icon, drawn by tools/artwork/icon.py: the same drawing as its PNG sizes. -->\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 100 100">\n'
        '  <defs>\n'
        '    <radialGradient id="light" gradientUnits="userSpaceOnUse" cx="%(lx)s" cy="%(ly)s" r="%(reach)s">\n'
        '      <stop offset="0" stop-color="#%(lit)s"/>\n'
        '      <stop offset="1" stop-color="#%(unlit)s"/>\n'
        '    </radialGradient>\n'
        '    <radialGradient id="rim" gradientUnits="userSpaceOnUse" cx="%(cx)s" cy="%(cy)s" r="%(r)s">\n'
        '      <stop offset="%(rim)s" stop-color="#000" stop-opacity="0"/>\n'
        '      <stop offset="1" stop-color="#000" stop-opacity="%(dark)s"/>\n'
        '    </radialGradient>\n'
        '  </defs>\n'
        '  <circle cx="%(cx)s" cy="%(cy)s" r="%(r)s" fill="url(#light)"/>\n'
        '  <circle cx="%(cx)s" cy="%(cy)s" r="%(r)s" fill="url(#rim)"/>\n'
        '  <g transform="matrix(1 0 %(slant)s 1 %(shift)s 0)">\n'
        '    <path fill-rule="evenodd" d="%(ring)s"/>\n'
        '    <path d="%(tail)s"/>\n'
        '  </g>\n'
        '</svg>\n') % {
            'lx': LIGHT[0], 'ly': LIGHT[1], 'reach': number(LIGHT_REACH),
            'lit': '%02x%02x00' % (LIT, LIT), 'unlit': '%02x%02x00' % (UNLIT, UNLIT),
            'cx': cx, 'cy': cy, 'r': radius, 'rim': number(1 - RIM / radius), 'dark': number(1 - RIM_DARK),
            'slant': number(-Q_SLANT), 'shift': number(Q_SLANT * Q_SLANT_Y),
            'ring': ellipse_path(*Q_OUTER) + ellipse_path(*Q_INNER), 'tail': tail_path}
