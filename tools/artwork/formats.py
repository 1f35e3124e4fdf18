"""The palette and the file formats: 8-bit Windows bitmaps, PNG and icons."""

import struct
import zlib

TRANSPARENT = 33  # the colour key of every offscreen surface
BLUES = range(34, 42)


def palette():
    """The 256 colours both bitmaps carry, as (red, green, blue)."""
    pal = [(0, 0, 0)]
    for level in (8, 16, 24, 33, 41, 49, 57, 66, 74, 82, 90, 99, 107, 115, 123, 132):
        pal.append((level, level, 0))
    pal.append((132, 132, 66))
    for level in (140, 148, 156, 165, 173, 181, 189, 198, 206, 214, 222, 231, 239,
                  247, 255):
        pal.append((level, level, 0))
    pal.append((255, 0, 255))
    pal += [(0, 192, 224), (0, 160, 192), (0, 128, 160), (0, 96, 128),
            (0, 64, 96), (0, 64, 96), (0, 32, 64), (0, 0, 32)]
    pal += [(255, 255, 255)] * (256 - len(pal))
    assert len(pal) == 256
    return pal


# The yellow ramp without entry 17, whose blue makes it no pure yellow:
# (index, brightness) from dark to light, entry 0 (black) first.
YELLOW_RAMP = [(i, palette()[i][0]) for i in range(0, 33) if i != 17]


def bmp8(width, height, pixels, clr_used):
    """An uncompressed 8-bit .bmp file: file header, 40-byte info header, the
    256-entry colour table, rows bottom-up.  pixels[y][x] are indices, top
    row first."""
    assert width % 4 == 0, "rows would need padding"
    image = b''.join(bytes(pixels[y]) for y in range(height - 1, -1, -1))
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette())
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 0, len(image),
                       0, 0, clr_used, 0)
    offset = 14 + len(info) + len(table)
    head = struct.pack('<2sIHHI', b'BM', offset + len(image), 0, 0, offset)
    return head + info + table + image


def read_bmp8(data):
    """The fields and pixels of a file made by bmp8 (top row first)."""
    fields = struct.unpack_from('<2sIHHI', data, 0) + struct.unpack_from(
        '<IiiHHIIiiII', data, 14)
    width, height = fields[6], fields[7]
    table = [struct.unpack_from('<BBBB', data, 54 + 4 * k) for k in range(256)]
    rows = [data[1078 + width * (height - 1 - y):][:width] for y in range(height)]
    return fields, table, rows


def png(width, height, rows, colour_type):
    """A PNG of 8-bit samples: colour type 2 (RGB) or 6 (RGBA); rows are
    bytes, top row first."""
    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff))
    raw = b''.join(b'\0' + bytes(r) for r in rows)
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def ico(images):
    """A .ico file from {size: rgba rows (top first, bytes of r, g, b, a)}.
    256 is stored as PNG, the smaller sizes as 32-bit DIBs with their mask."""
    entries, blobs = [], []
    for size in sorted(images):
        rows = images[size]
        if size >= 256:
            blob = png(size, size, rows, 6)
        else:
            xor = b''.join(
                bytes(c for x in range(size) for c in (row[4 * x + 2], row[4 * x + 1],
                                                       row[4 * x], row[4 * x + 3]))
                for row in reversed(rows))
            mask_stride = ((size + 31) // 32) * 4
            mask = bytearray()
            for row in reversed(rows):
                bits = bytearray(mask_stride)
                for x in range(size):
                    if row[4 * x + 3] == 0:
                        bits[x // 8] |= 0x80 >> (x % 8)
                mask += bits
            head = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0,
                               len(xor) + len(mask), 0, 0, 0, 0)
            blob = head + xor + bytes(mask)
        entries.append((size, blob))
        blobs.append(blob)
    out = struct.pack('<HHH', 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, blob in entries:
        dim = 0 if size >= 256 else size
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return out + b''.join(blobs)
