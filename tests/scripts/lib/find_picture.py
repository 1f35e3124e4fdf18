#!/usr/bin/env python3
"""Where a screenshot shows one of the demo's captured frames, enlarged SCALE times by
whole blocks, whatever is drawn around it (a desktop, a title bar and borders from a
decoration plugin, a compositor's shadow).

    find_picture.py SHOT SCALE FRAME...

Prints "X Y FRAME EDGES" for the first frame found, the picture's top left corner in
the shot; EDGES is how many of the four lines just outside the picture are all black
(0 when the window is the picture's size: black there is a window larger than the
picture, letterboxed). Exits 1, saying so, when no frame is shown whole.
"""

import subprocess
import sys


def rgb_rows(path, scale=1):
    """The picture's width and its rows as RGB bytes, enlarged SCALE times by whole
    blocks; ImageMagick reads it (any format) and writes it as a binary PPM."""
    args = ["convert", path]
    if scale != 1:
        args += ["-sample", f"{scale * 100}%"]
    ppm = subprocess.run(args + ["-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    # P6, width, height, the largest value, each after white space; then the pixels.
    fields, rest = ppm.split(maxsplit=4)[:4], ppm.split(maxsplit=4)[4]
    width, height = int(fields[1]), int(fields[2])
    stride = width * 3
    return width, [rest[y * stride:(y + 1) * stride] for y in range(height)]


def find(shot_rows, picture_rows):
    """(x, y) where picture_rows stand whole in shot_rows, or None. The first row is
    searched for in each row of the shot; each place it stands is checked row by row."""
    height = len(picture_rows)
    first = picture_rows[0]
    for y in range(len(shot_rows) - height + 1):
        start = shot_rows[y].find(first)
        while start >= 0:
            if start % 3 == 0 and all(shot_rows[y + r].startswith(picture_rows[r], start) for r in range(1, height)):
                return start // 3, y
            start = shot_rows[y].find(first, start + 1)
    return None


def black_edges(shot_rows, shot_width, x, y, width, height):
    """How many of the lines just outside the picture are black to the last pixel."""
    black = b"\0\0\0"
    edges = 0
    if y > 0 and shot_rows[y - 1][x * 3:(x + width) * 3] == black * width:
        edges += 1
    if y + height < len(shot_rows) and shot_rows[y + height][x * 3:(x + width) * 3] == black * width:
        edges += 1
    for column in (x - 1, x + width):
        if 0 <= column < shot_width and all(shot_rows[r][column * 3:column * 3 + 3] == black for r in range(y, y + height)):
            edges += 1
    return edges


def main():
    shot_path, scale, frames = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    shot_width, shot_rows = rgb_rows(shot_path)
    for frame in frames:
        width, picture_rows = rgb_rows(frame, scale)
        height = len(picture_rows)
        place = find(shot_rows, picture_rows)
        if place:
            x, y = place
            print(x, y, frame, black_edges(shot_rows, shot_width, x, y, width, height))
            return 0
    print(f"none of the {len(frames)} frames is shown whole at {scale}x in {shot_path}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
