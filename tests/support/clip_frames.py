#!/usr/bin/python3
"""Writes the frames of an APNG or GIF file as PIL composes them, for the recording tests.

    clip_frames.py CLIP OUT

OUT gets one line "WIDTH HEIGHT FRAMES" and then per frame a line "DURATION_MS" and
the frame's RGBA bytes (WIDTH * HEIGHT * 4), each frame whole, as a viewer shows it.
"""

import sys

from PIL import Image


def main(clip, out):
    image = Image.open(clip)
    frames = getattr(image, 'n_frames', 1)
    with open(out, 'wb') as f:
        f.write(b'%d %d %d\n' % (image.width, image.height, frames))
        for number in range(frames):
            image.seek(number)
            duration = image.info.get('duration', 0)
            f.write(b'%r\n' % float(duration))
            f.write(image.convert('RGBA').tobytes())


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
