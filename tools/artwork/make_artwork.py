#!/usr/bin/env python3
"""Draws the demo's artwork: res/glyphs.bmp (bitmap 122), res/logo.bmp
(bitmap 123), res/quib.ico and the desktop's icons, res/icons/.

    python3 tools/artwork/make_artwork.py res/

writes them, the icon as PNG files and as an SVG picture in res/icons/ (the
same bytes on every run) and checks them.  The
build uses the committed files and never runs this tool.  Options:

    --check        only check the files already in the folder
    --preview DIR  also write enlarged PNG pictures for looking at the result

Python 3 standard library only.
"""

import argparse
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from formats import bmp8, read_bmp8, palette, ico, png, TRANSPARENT, BLUES  # noqa: E402
from glyphs import CHARACTERS, cell_of  # noqa: E402
import icon  # noqa: E402
import logo  # noqa: E402
import sheet  # noqa: E402


def check_bmp(data, width, height, clr_used):
    assert len(data) - 14 == 40 + 1024 + width * height, "DIB size"
    fields, table, rows = read_bmp8(data)
    (magic, size, _, _, offset, bisize, w, h, planes, bpp, comp, image,
     _, _, used, _) = fields
    assert (magic, size, offset) == (b'BM', len(data), 1078), "file header"
    assert (bisize, w, h, planes, bpp, comp) == (40, width, height, 1, 8, 0), "info header"
    assert (image, used) == (width * height, clr_used), "image size or colour count"
    assert table == [(b, g, r, 0) for r, g, b in palette()], "colour table"
    return rows


def check_glyphs(data):
    rows = check_bmp(data, 320, 200, 256)
    assert len(data) - 14 == 65064
    used = {(c, r) for c, r in map(cell_of, CHARACTERS)}
    for col in range(10):
        for row in range(7):
            cell = [rows[y][32 * col:32 * col + 32] for y in range(32 * row, min(32 * row + 32, 200))]
            values = set(b for line in cell for b in line)
            if (col, row) in used:
                assert values <= {TRANSPARENT} | set(BLUES), (col, row)
                assert values - {TRANSPARENT}, "empty glyph cell %s" % ((col, row),)
            else:
                assert values == {TRANSPARENT}, "cell %s is not blank" % ((col, row),)
    for ch in CHARACTERS:
        col, row = cell_of(ch)
        bottom = rows[32 * row + 31][32 * col:32 * col + 32]
        touches = any(b != TRANSPARENT for b in bottom)
        assert touches == (ch == ','), "row 31 of %r" % ch


def check_logo(data):
    rows = check_bmp(data, 256, 148, 0)
    assert len(data) - 14 == 38952
    for y in range(148):
        for x in range(256):
            if logo.inside(x, y):
                assert rows[y][x] <= 32, (x, y)
            else:
                assert rows[y][x] == TRANSPARENT, (x, y)


def check_icon(data):
    reserved, kind, count = struct.unpack_from('<HHH', data, 0)
    assert (reserved, kind) == (0, 1)
    sizes = set()
    for k in range(count):
        w, h, _, _, planes, bpp, length, offset = struct.unpack_from('<BBBBHHII', data, 6 + 16 * k)
        assert offset + length <= len(data) and (planes, bpp) == (1, 32)
        sizes.add(w or 256)
    assert {16, 32, 48, 256} <= sizes, sizes


def check_svg(data):
    root = ElementTree.fromstring(data)
    assert root.tag == '{http://www.w3.org/2000/svg}svg' and root.get('viewBox') == '0 0 100 100', root.attrib
    assert data == icon.render_svg().encode(), 'the SVG icon is not the one icon.py draws'


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('outdir')
    ap.add_argument('--check', action='store_true')
    ap.add_argument('--preview')
    args = ap.parse_args()
    names = ['glyphs.bmp', 'logo.bmp', 'quib.ico', 'icons/quib.svg'] + ['icons/quib-%d.png' % size
                                                                           for size in icon.SIZES]
    paths = {name: os.path.join(args.outdir, name) for name in names}
    if not args.check:
        glyph_rows = sheet.render_sheet()
        logo_rows = logo.render_logo()
        icons = icon.render_icons()
        files = {
            'glyphs.bmp': bmp8(320, 200, glyph_rows, 256),
            'logo.bmp': bmp8(256, 148, logo_rows, 0),
            'quib.ico': ico(icons),
            'icons/quib.svg': icon.render_svg().encode(),
        }
        # The same icon as PNG files for the desktop's icon theme.
        for size, rows in icons.items():
            files['icons/quib-%d.png' % size] = png(size, size, rows, 6)
        os.makedirs(os.path.join(args.outdir, 'icons'), exist_ok=True)
        for name, data in files.items():
            with open(paths[name], 'wb') as f:
                f.write(data)
        if args.preview:
            import preview
            preview.write_previews(args.preview, glyph_rows, logo_rows)
    data = {name: open(path, 'rb').read() for name, path in paths.items()}
    check_glyphs(data['glyphs.bmp'])
    check_logo(data['logo.bmp'])
    check_icon(data['quib.ico'])
    check_svg(data['icons/quib.svg'])
    for size in icon.SIZES:
        head = data['icons/quib-%d.png' % size][:24]
        assert head[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', head[16:24]) == (size, size), size
    print('artwork checked: ' + ', '.join('%s %d bytes' % (n, len(d)) for n, d in data.items()))


if __name__ == '__main__':
    main()
