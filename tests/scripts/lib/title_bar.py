#!/usr/bin/env python3
"""How tall the decoration drawn just above a window's picture is, in a screenshot
of a desktop of one green (tests/scripts/lib/weston.sh).

    title_bar.py SHOT X Y WIDTH

Counts the rows above the picture at (X, Y), WIDTH pixels wide, in which no pixel
is the desktop's (green, or green darkened by a shadow). Prints "ROWS TOP": TOP is 1
when the row above the last of them shows the desktop again, so that the whole of
the decoration is on the screen, and 0 when the count ran into the screen's edge.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from find_picture import rgb_rows  # noqa: E402


def desktop(pixel):
    r, g, b = pixel
    return g > r + 40 and g > b + 40


def main():
    shot_path, x, y, width = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    _, rows = rgb_rows(shot_path)
    count = 0
    for row in range(y - 1, -1, -1):
        line = rows[row][x * 3:(x + width) * 3]
        if any(desktop(line[i:i + 3]) for i in range(0, len(line), 3)):
            print(count, 1)
            return 0
        count += 1
    print(count, 0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
