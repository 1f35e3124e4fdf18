#!/usr/bin/env python3
"""Where the minimise button of the one decorated window on weston's output is, in a
screenshot of it: libdecor's cairo plugin draws a title bar of one dark colour above
the picture, its buttons at its right end, minimise the leftmost of three.

    minimise_button.py SHOT SCALE

Prints "X Y", the button's middle in the shot (in the rows shown of a bar the
screen's top edge cuts); exits 1, saying so, when no title bar is shown (the window
is minimised, or has no decorations).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from find_picture import rgb_rows  # noqa: E402

# The cairo plugin's title bar: 24 points high; each button 32 points wide, the
# close button's right edge 7 points in from the bar's.
BAR_HEIGHT, BUTTON_WIDTH, RIGHT_MARGIN = 24, 32, 7


def main():
    shot_path, scale = sys.argv[1], int(sys.argv[2])
    width, rows = rgb_rows(shot_path)
    for y, row in enumerate(rows):
        # The longest run of one dark colour in the row: the bar is 1280 pixels or more.
        best, start = (0, 0), 0
        for x in range(1, width + 1):
            if x == width or row[3 * x:3 * x + 3] != row[3 * start:3 * start + 3]:
                if max(row[3 * start:3 * start + 3]) < 0x30 and x - start > best[1] - best[0]:
                    best = (start, x)
                start = x
        if best[1] - best[0] >= 600:
            left, right = best
            x = right - scale * (RIGHT_MARGIN + 2 * BUTTON_WIDTH + BUTTON_WIDTH // 2)
            # The bar ends where its left end's colour does. Weston may place a new
            # window with its bar cut by the screen's top: then the buttons' middle is
            # that of the rows shown.
            colour = row[3 * left:3 * left + 3]
            bottom = y + 1
            while bottom < len(rows) and rows[bottom][3 * (left + 2):3 * (left + 2) + 3] == colour:
                bottom += 1
            print(x, max(bottom - scale * BAR_HEIGHT // 2, (y + bottom) // 2))
            return 0
    print(f"no title bar in {shot_path}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
