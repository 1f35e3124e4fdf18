#!/usr/bin/env python3
"""Makes the README's pictures from frames the demo captured itself.

    python3 tools/make_animation.py FRAMES_DIR FIRST LAST STEP OUT.png [STILL.png FRAME]

FRAMES_DIR holds NNNNNN.png files written by QUIB_CAPTURE (8-bit indexed, one
palette). The frames FIRST, FIRST+STEP, ... LAST become one animated PNG (APNG)
played at 60/STEP frames a second, looping; the pixels and palette are kept as
captured, so the animation shows exactly what the demo showed. With STILL and FRAME
the one frame is also copied as a still picture. Python 3 standard library only.
"""

import os
import shutil
import struct
import sys
import zlib


def chunks(data):
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack_from('>I4s', data, pos)
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def read_indexed(path):
    """(width, height, palette bytes, raw filtered rows) of an 8-bit indexed PNG."""
    with open(path, 'rb') as f:
        data = f.read()
    idat = b''
    for kind, body in chunks(data):
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert (depth, colour, interlace) == (8, 3, 0), 'want 8-bit indexed, not interlaced'
        elif kind == b'PLTE':
            palette = body
        elif kind == b'IDAT':
            idat += body
    return width, height, palette, zlib.decompress(idat)


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)


def write_apng(paths, out, step):
    frames = [read_indexed(p) for p in paths]
    width, height, palette, _ = frames[0]
    for w, h, p, _ in frames:
        assert (w, h, p) == (width, height, palette), 'frames differ in size or palette'
    parts = [b'\x89PNG\r\n\x1a\n',
             chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 3, 0, 0, 0)),
             chunk(b'acTL', struct.pack('>II', len(frames), 0)),
             chunk(b'PLTE', palette)]
    sequence = 0
    for index, (_, _, _, rows) in enumerate(frames):
        # Every frame covers the whole picture and replaces the one before.
        parts.append(chunk(b'fcTL', struct.pack('>IIIIIHHBB', sequence, width, height, 0, 0, step, 60, 0, 0)))
        sequence += 1
        body = zlib.compress(rows, 9)
        if index == 0:
            parts.append(chunk(b'IDAT', body))
        else:
            parts.append(chunk(b'fdAT', struct.pack('>I', sequence) + body))
            sequence += 1
    parts.append(chunk(b'IEND', b''))
    with open(out, 'wb') as f:
        f.write(b''.join(parts))


def main(argv):
    if len(argv) not in (6, 8):
        sys.exit(__doc__)
    folder, first, last, step, out = argv[1], int(argv[2]), int(argv[3]), int(argv[4]), argv[5]
    paths = [os.path.join(folder, '%06d.png' % n) for n in range(first, last + 1, step)]
    write_apng(paths, out, step)
    print('%s: %d frames, %d bytes' % (out, len(paths), os.path.getsize(out)))
    if len(argv) == 8:
        shutil.copyfile(os.path.join(folder, '%06d.png' % int(argv[7])), argv[6])
        print('%s: frame %s' % (argv[6], argv[7]))


if __name__ == '__main__':
    main(sys.argv)
