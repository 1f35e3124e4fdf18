"""Shapes as signed distance functions, and a supersampling rasteriser.

A shape is a function f(x, y) giving the signed distance from the point to the
shape's edge: negative inside, positive outside.  Every primitive here is
exact or a 1-Lipschitz bound, and union, intersection and difference keep
that property, which lets the rasteriser decide most pixels from one sample at
the pixel's centre and supersample only near an edge.

Coordinates are pixels with y pointing down; pixel (x, y) covers the square
[x, x+1) x [y, y+1).  Only plain floating-point arithmetic and math.sqrt are
used, so the same input gives the same coverage on any machine.
"""

import math

HALF_DIAGONAL = 0.7072  # slightly more than sqrt(2)/2


def rect(x0, y0, x1, y1):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def f(x, y):
        dx = abs(x - cx) - hx
        dy = abs(y - cy) - hy
        ox, oy = max(dx, 0.0), max(dy, 0.0)
        return math.sqrt(ox * ox + oy * oy) + min(max(dx, dy), 0.0)
    return f


def rrect(x0, y0, x1, y1, radii):
    """Rounded rectangle; radii is one number or (top-left, top-right,
    bottom-right, bottom-left)."""
    if not isinstance(radii, tuple):
        radii = (radii,) * 4
    tl, tr, br, bl = radii
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def f(x, y):
        if x >= cx:
            r = tr if y < cy else br
        else:
            r = tl if y < cy else bl
        qx = abs(x - cx) - hx + r
        qy = abs(y - cy) - hy + r
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return min(max(qx, qy), 0.0) + math.sqrt(ox * ox + oy * oy) - r
    return f


def ring(x0, y0, x1, y1, outer, inner, sx, sy):
    """A rounded-rectangle frame: sides sx thick, top and bottom sy thick."""
    return sub(rrect(x0, y0, x1, y1, outer),
               rrect(x0 + sx, y0 + sy, x1 - sx, y1 - sy, inner))


def ellipse(cx, cy, rx, ry):
    """Ellipse; the distance is scaled from the unit circle, which bounds the
    true distance well enough for the small eccentricities used here."""
    k = min(rx, ry)

    def f(x, y):
        u, v = (x - cx) / rx, (y - cy) / ry
        return (math.sqrt(u * u + v * v) - 1.0) * k
    return f


def poly(points):
    """Any simple polygon (exact signed distance)."""
    pts = [(float(px), float(py)) for px, py in points]
    n = len(pts)

    def f(x, y):
        vx, vy = pts[0]
        d = (x - vx) ** 2 + (y - vy) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            vix, viy = pts[i]
            vjx, vjy = pts[j]
            ex, ey = vjx - vix, vjy - viy
            wx, wy = x - vix, y - viy
            t = (wx * ex + wy * ey) / (ex * ex + ey * ey)
            t = 0.0 if t < 0.0 else (1.0 if t > 1.0 else t)
            bx, by = wx - ex * t, wy - ey * t
            dd = bx * bx + by * by
            if dd < d:
                d = dd
            c1 = y >= viy
            c2 = y < vjy
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or not (c1 or c2 or c3):
                s = -s
            j = i
        return s * math.sqrt(d)
    return f


def seg(x0, y0, x1, y1, w):
    """A straight stroke of width w with square-cut (butt) ends."""
    dx, dy = x1 - x0, y1 - y0
    ln = math.sqrt(dx * dx + dy * dy)
    nx, ny = -dy / ln * w / 2, dx / ln * w / 2
    return poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny),
                 (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def union(*shapes):
    def f(x, y):
        return min(s(x, y) for s in shapes)
    return f


def inter(*shapes):
    def f(x, y):
        return max(s(x, y) for s in shapes)
    return f


def sub(a, *bs):
    def f(x, y):
        d = a(x, y)
        for b in bs:
            d = max(d, -b(x, y))
        return d
    return f


def shear(shape, k, y0):
    """Slant a shape: the point (x, y) moves to (x + k * (y0 - y), y).  The
    result is no longer an exact distance; it is divided by sqrt(1 + k^2) to
    stay a bound."""
    norm = math.sqrt(1.0 + k * k)

    def f(x, y):
        return shape(x - k * (y0 - y), y) / norm
    return f


def translate(shape, dx, dy):
    def f(x, y):
        return shape(x - dx, y - dy)
    return f


def scale(shape, s):
    def f(x, y):
        return shape(x / s, y / s) * s
    return f


def coverage(shape, x, y, thresholds, n=8):
    """Fraction of pixel (x, y) where shape < t, for each t in thresholds
    (ascending).  n x n samples where the centre does not decide."""
    d = shape(x + 0.5, y + 0.5)
    result = []
    undecided = False
    for t in thresholds:
        if d - t > HALF_DIAGONAL:
            result.append(0.0)
        elif d - t < -HALF_DIAGONAL:
            result.append(1.0)
        else:
            undecided = True
            result.append(None)
    if not undecided:
        return result
    counts = [0] * len(thresholds)
    for j in range(n):
        sy = y + (j + 0.5) / n
        for i in range(n):
            ds = shape(x + (i + 0.5) / n, sy)
            for k, t in enumerate(thresholds):
                if ds < t:
                    counts[k] += 1
    return [r if r is not None else counts[k] / (n * n)
            for k, r in enumerate(result)]


INF = 1e20


def _edt_1d(f, n):
    """Squared distance transform of one line (Felzenszwalb and Huttenlocher):
    d[q] = min over p of (q - p)^2 + f[p], taken over the finite f[p]."""
    points = [p for p in range(n) if f[p] < INF]
    if not points:
        return [INF] * n
    v = [points[0]]            # parabolas of the lower envelope
    z = [-INF, INF]            # where each parabola takes over
    for q in points[1:]:
        while True:
            p = v[-1]
            s = ((f[q] + q * q) - (f[p] + p * p)) / (2 * q - 2 * p)
            if s <= z[-2] and len(v) > 1:
                v.pop()
                z.pop()
                continue
            break
        v.append(q)
        z[-1] = s
        z.append(INF)
    d = [0.0] * n
    k = 0
    for q in range(n):
        while z[k + 1] < q:
            k += 1
        p = v[k]
        d[q] = (q - p) * (q - p) + f[p]
    return d


def squared_distance_to(mask, w, h):
    """For each cell of a w x h mask (rows concatenated), the squared distance
    in cells to the nearest set cell (0 on set cells, huge where none is)."""
    cols = []
    for x in range(w):
        cols.append(_edt_1d([0.0 if mask[y * w + x] else INF for y in range(h)], h))
    out = [0.0] * (w * h)
    for y in range(h):
        row = _edt_1d([cols[x][y] for x in range(w)], w)
        out[y * w:(y + 1) * w] = row
    return out


def sample_mask(shape, width, height, n):
    """Whether each of n x n samples per pixel lies inside the shape, as a
    (width * n) x (height * n) mask, rows concatenated."""
    w = width * n
    mask = bytearray(w * height * n)
    for y in range(height):
        for x in range(width):
            d = shape(x + 0.5, y + 0.5)
            if d > HALF_DIAGONAL:
                continue
            for j in range(n):
                base = (y * n + j) * w + x * n
                if d < -HALF_DIAGONAL:
                    mask[base:base + n] = b'\1' * n
                    continue
                sy = y + (j + 0.5) / n
                for i in range(n):
                    if shape(x + (i + 0.5) / n, sy) < 0.0:
                        mask[base + i] = 1
    return mask
