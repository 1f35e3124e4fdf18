"""The glyph shapes of the scroller font: bold capitals, digits and a little
punctuation, each designed in its own 32x32 cell.

The design grid: letters stand on the baseline y = 28 and reach up to y = 3,
which leaves room for a one-pixel outline in rows 2 and 28 (29 for the tail
of the Q), so that no glyph but the comma touches row 31 (the scroller never
shows it) and letters in neighbouring cells never meet.  Standard letters span
x = 5 to 26; vertical stems are 5 pixels thick, horizontal strokes 4, corners
are rounded with the same radii throughout, which gives the face its squarish,
engineered look.
"""

from shapes import rect, rrect, ring, poly, seg, union, inter, sub

T, B = 3.0, 28.0          # cap top, baseline
L, R = 5.0, 26.0          # left and right edge of a standard letter
CX = (L + R) / 2          # 15.5
S, H = 5.0, 4.0           # stem and bar thickness
MT, MB = 13.0, 17.0       # the middle bar of E, F, H, B ...
RO, RI = 8.0, 3.0         # outer and inner corner radius of round letters


def box(x0=L, x1=R, y0=T, y1=B):
    """Clip region: keeps strokes that were drawn long inside the letter."""
    return rect(x0, y0, x1, y1)


def oring(x0=L, y0=T, x1=R, y1=B, ro=RO, ri=RI, sx=S, sy=H):
    return ring(x0, y0, x1, y1, ro, ri, sx, sy)


def stem(x, y0=T, y1=B):
    return rect(x, y0, x + S, y1)


def bar(y, x0=L, x1=R):
    return rect(x0, y, x1, y + H)


def dot(x, y):
    return rrect(x, y, x + S, y + S, 1.2)


def _A():
    outer = poly([(L - 1, B), (CX - 3.5, T), (CX + 3.5, T), (R + 1, B)])
    inner = poly([(L + 5, B + 0.01), (CX, T + 8), (R - 5, B + 0.01)])
    return union(sub(outer, inner), inter(rect(L, 18, R, 22), outer))


def _B():
    return union(stem(L),
                 oring(L, T, R - 1, MB, (0, 7, 7, 0), (0, 2.5, 2.5, 0)),
                 oring(L, MT, R, B, (0, RO, RO, 0), (0, RI, RI, 0)))


def _C():
    return sub(oring(), rect(CX + 1, 11, R + 1, 20))


def _D():
    return oring(ro=(0, 10, 10, 0), ri=(0, 5, 5, 0))


def _E(r=R - 1):
    return union(stem(L), bar(T, x1=r), rect(L, MT, r - 2, MB), bar(B - H, x1=r))


def _F(r=R - 1):
    return union(stem(L), bar(T, x1=r), rect(L, MT, r - 2, MB))


def _G():
    return union(sub(oring(), rect(CX + 1, 10, R + 1, 15)),
                 rect(CX, 15, R, 19))


def _H():
    return union(stem(L), stem(R - S), rect(L, MT, R, MB))


def _I():
    return union(stem(CX - S / 2 - 0.5), rect(CX - 6, T, CX + 5, T + H),
                 rect(CX - 6, B - H, CX + 5, B))


def _J():
    hook = inter(oring(L, T - 4, R, B), rect(L - 1, 19, R + 1, B + 1))
    return union(hook, stem(R - S, T, 21), rect(CX - 4, T, R, T + H))


def _K():
    arm = seg(L + S - 2, 20, R + 1, T - 2, 5.5)
    leg = seg(L + 7, 13, R + 1, B + 2, 6)
    return union(stem(L), inter(union(arm, leg), box(L, R)))


def _L():
    return union(stem(L), bar(B - H, x1=R - 1))


def _M():
    l, r = 3.0, 28.0
    mid = (l + r) / 2
    v = poly([(l, T), (l + 5.5, T), (mid, 15), (r - 5.5, T), (r, T),
              (mid + 2.5, 22), (mid - 2.5, 22)])
    return union(stem(l), stem(r - S), v)


def _N():
    d = seg(L + 2.5, T - 2, R - 2.5, B + 2, 5.5)
    return union(stem(L), stem(R - S), inter(d, box()))


def _O():
    return oring()


def _P():
    return union(stem(L), oring(L, T, R, 19, (0, RO, RO, 0), (0, RI, RI, 0)))


def _Q():
    tail = seg(CX + 2, 19, R + 2, 30, 5)
    return union(oring(y1=B - 1), inter(tail, rect(CX + 1, 20, R + 2, 29)))


def _R():
    leg = seg(CX - 2.5, 17, R - 1, B + 1, 5.5)
    return union(_P(), inter(leg, rect(L, 17, R, B)))


def _S():
    top = sub(oring(L, T, R, MB, 7, 2.5), rect(CX + 1, 9, R + 1, MB + 1))
    bottom = sub(oring(L, MT, R, B, RO, RI), rect(L - 1, MT - 1, CX - 1, 21))
    return union(top, bottom)


def _T():
    return union(stem(CX - S / 2), bar(T, L - 0.5, R + 0.5))


def _U():
    return inter(oring(L, T - 20, R, B), rect(L - 1, T, R + 1, B + 1))


def _V():
    outer = poly([(L - 1, T), (L + 5, T), (CX, B - 9), (R - 5, T), (R + 1, T),
                  (CX + 3.5, B), (CX - 3.5, B)])
    return outer


def _W():
    l, r = 2.0, 29.0
    mid = (l + r) / 2
    w = union(seg(l + 1.5, T - 2, l + 7.5, B + 2, 4.6),
              seg(l + 5.5, B + 2, mid, 8, 4.6),
              seg(mid, 8, r - 5.5, B + 2, 4.6),
              seg(r - 7.5, B + 2, r - 1.5, T - 2, 4.6))
    return inter(w, rect(l, T, r, B))


def _X():
    x = union(seg(L + 2, T - 1.5, R - 2, B + 1.5, 5.6),
              seg(R - 2, T - 1.5, L + 2, B + 1.5, 5.6))
    return inter(x, box(L - 0.5, R + 0.5))


def _Y():
    arms = union(seg(L + 1.5, T - 2, CX + 1.5, 17, 5.5),
                 seg(R - 1.5, T - 2, CX - 1.5, 17, 5.5))
    return union(inter(arms, box(L - 0.5, R + 0.5, T, 17)),
                 stem(CX - S / 2, 15, B))


def _Z():
    d = seg(R - 3, T + H - 1, L + 3, B - H + 1, 6)
    return union(bar(T, L, R), bar(B - H, L, R), inter(d, box()))


# Digits are a little narrower than the letters.
DL, DR = 6.0, 25.0
DX = (DL + DR) / 2


def _0():
    o = oring(DL, T, DR, B, 7, 2.5)
    slash = seg(DR - 4, T + 4, DL + 4, B - 4, 3.2)
    return union(o, slash)


def _1():
    return union(stem(DX - 1.5), seg(DX + 1, T + 1.5, DL + 1, 10, 4.5),
                 rect(DL + 1, B - H, DR, B))


def _2():
    top = sub(oring(DL, T, DR, 17, 7, 2.5), rect(DL - 1, 10, DX, 18),
              rect(DL - 1, 12, DR + 1, 18))
    diag = seg(DR - 2.5, 12, DL + 1, B - 2, 5)
    return union(top, inter(diag, box(DL, DR, 10, B)), bar(B - H, DL, DR))


def _3():
    top = sub(oring(DL, T, DR - 1, MB, 7, 2.5), rect(DL - 1, 9, DL + S + 0.5, MB + 1))
    bottom = sub(oring(DL, MT, DR, B, RO, RI), rect(DL - 1, MT - 1, DL + S + 0.5, 21))
    return union(top, bottom)


def _4():
    d = seg(DR - 4.5, T - 1, DL + 1.5, 20, 5)
    return union(stem(DR - S - 1), inter(d, box(DL, DR - 3, T, 20)),
                 rect(DL, 18, DR, 22))


def _5():
    bowl = sub(oring(DL, 12, DR, B, (0, RO, RO, 2), (0, RI, RI, 1)),
               rect(DL - 1, 16, DL + S + 0.5, B - H))
    return union(bar(T, DL, DR), stem(DL, T, 16), bowl)


def _6():
    outer = sub(oring(DL, T, DR, B, 7, 2.5), rect(DX, T + H, DR + 1, 14))
    return union(outer, oring(DL, 12, DR, B, 7, 2.5))


def _7():
    d = seg(DR - 2.5, T + 1, DX - 2, B + 1, 5.5)
    return union(bar(T, DL, DR), inter(d, box(DL, DR)))


def _8():
    return union(oring(DL + 1, T, DR - 1, MB, 6.5, 2.5), oring(DL, MT, DR, B, 7, 2.5))


def _9():
    outer = sub(oring(DL, T, DR, B, 7, 2.5), rect(DL - 1, 17, DX, B - H))
    return union(outer, oring(DL, T, DR, 19, 7, 2.5))


def _excl():
    return union(poly([(CX - 3, T), (CX + 3, T), (CX + 2, 20), (CX - 2, 20)]),
                 dot(CX - S / 2, B - S))


def _apos():
    return poly([(CX - 2.5, T), (CX + 2.5, T), (CX + 1.5, 12), (CX - 1.5, 12)])


def _paren(side):
    """A frame of rounded corners, of which one side and its corners stay."""
    if side < 0:
        frame = oring(CX - 5, T - 1, CX + 14, B + 1, 9, 4, S, 4)
        return inter(frame, rect(0, 0, CX + 3, 32))
    frame = oring(CX - 14, T - 1, CX + 5, B + 1, 9, 4, S, 4)
    return inter(frame, rect(CX - 3, 0, 32, 32))


def _lparen():
    return _paren(-1)


def _rparen():
    return _paren(1)


def _comma():
    # The only glyph that reaches row 31, which the scroller never shows.
    tail = poly([(CX - 2.5, B - 1), (CX + 2.5, B - 1), (CX - 0.5, 30.8), (CX - 4, 30.8)])
    return union(dot(CX - S / 2, B - S), tail)


def _hyphen():
    return rect(CX - 7, 15, CX + 7, 19)


def _period():
    return dot(CX - S / 2, B - S)


def _colon():
    return union(dot(CX - S / 2, 10), dot(CX - S / 2, B - S))


def _quest():
    top = sub(oring(L + 1, T, R - 1, 17, 7, 2.5), rect(L, 9, L + S + 1.5, 18),
              rect(L, 12, CX - 2.5, 18))
    return union(top, stem(CX - S / 2, 14, 20), dot(CX - S / 2, B - S))


GLYPHS = {
    '!': _excl, "'": _apos, '(': _lparen, ')': _rparen, ',': _comma,
    '-': _hyphen, '.': _period, ':': _colon, '?': _quest,
    '0': _0, '1': _1, '2': _2, '3': _3, '4': _4,
    '5': _5, '6': _6, '7': _7, '8': _8, '9': _9,
}
for _c in 'abcdefghijklmnopqrstuvwxyz':
    GLYPHS[_c] = globals()['_' + _c.upper()]

# The characters that have a glyph, in ascending order of their codes; the
# m-th of them (from 1) has the cell in column m // 6, row m % 6.
CHARACTERS = "!'(),-.0123456789:?abcdefghijklmnopqrstuvwxyz"
assert len(CHARACTERS) == 45 and list(CHARACTERS) == sorted(CHARACTERS)
assert set(CHARACTERS) == set(GLYPHS)


def cell_of(ch):
    m = CHARACTERS.index(ch) + 1
    return m // 6, m % 6
