#!/usr/bin/env python3
"""How wide the black bars around a window's picture are, in a screenshot.

    black_bars.py SHOT X Y WIDTH HEIGHT

From the picture's edges at (X, Y), WIDTH x HEIGHT, counts the pixels of pure black
outwards: to the left and right along the picture's middle row, up and down along
its middle column. Prints "LEFT TOP RIGHT BOTTOM": a picture centred in its window
has bars equal across and equal up and down, give or take the odd pixel.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from find_picture import rgb_rows  # noqa: E402

BLACK = b"\0\0\0"


def run(rows, width, x, y, step_x, step_y):
    """Black pixels from (x, y) on, a step at a time, up to the first that is not."""
    count = 0
    while 0 <= x < width and 0 <= y < len(rows) and rows[y][x * 3:x * 3 + 3] == BLACK:
        count += 1
        x += step_x
        y += step_y
    return count


def main():
    shot_path = sys.argv[1]
    x, y, width, height = (int(value) for value in sys.argv[2:6])
    shot_width, rows = rgb_rows(shot_path)
    middle_x, middle_y = x + width // 2, y + height // 2
    print(run(rows, shot_width, x - 1, middle_y, -1, 0), run(rows, shot_width, middle_x, y - 1, 0, -1),
          run(rows, shot_width, x + width, middle_y, 1, 0), run(rows, shot_width, middle_x, y + height, 0, 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
