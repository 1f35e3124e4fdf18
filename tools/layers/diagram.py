#!/usr/bin/env python3
"""Draws the include map (layers.txt) as the diagram in doc/design.md.

    python3 tools/layers/diagram.py              prints the diagram
    python3 tools/layers/diagram.py --write FILE   puts it between FILE's markers
    python3 tools/layers/diagram.py --check FILE   exit 1 when FILE's copy is stale

Rows stand on levels: a row's level is one more than the highest it names, so
every arrow points down the page.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import Table, TableError  # noqa: E402

BEGIN = "<!-- drawn from layers.txt by tools/layers/diagram.py: begin -->"
END = "<!-- drawn from layers.txt by tools/layers/diagram.py: end -->"


def levels(table):
    level = {}

    def of(row):
        if row not in level:
            level[row] = 1 + max((of(t) for t in table.rows[row][0]), default=-1)
        return level[row]

    for row in table.order:
        of(row)
    return level


def draw(table):
    level = levels(table)
    width = max(len(row) for row in table.order)
    lines = []
    for height in range(max(level.values()), -1, -1):
        rows = [row for row in table.order if level[row] == height]
        for index, row in enumerate(rows):
            named = table.rows[row][0]
            arrow = "-> " + "  ".join(named) if named else ""
            label = f"{height:>2}  " if index == 0 else "    "
            lines.append(f"{label}{row:<{width}}  {arrow}".rstrip())
    return "\n".join(lines) + "\n"


def block(table):
    return f"{BEGIN}\n```\n{draw(table)}```\n{END}"


def replace(text, new_block):
    start, end = text.find(BEGIN), text.find(END)
    if start < 0 or end < start:
        return None
    return text[:start] + new_block + text[end + len(END):]


def main():
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    try:
        table = Table(os.path.join(top, "layers.txt"))
    except (OSError, TableError) as error:
        print(error)
        return 1
    if len(sys.argv) == 1:
        sys.stdout.write(draw(table))
        return 0
    if len(sys.argv) != 3 or sys.argv[1] not in ("--write", "--check"):
        print(__doc__.strip())
        return 2
    path = sys.argv[2]
    with open(path, encoding="utf-8") as file:
        text = file.read()
    updated = replace(text, block(table))
    if updated is None:
        print(f"{path}: no diagram markers ({BEGIN})")
        return 1
    if sys.argv[1] == "--write":
        with open(path, "w", encoding="utf-8") as file:
            file.write(updated)
        return 0
    if updated != text:
        print(f"{path}: the diagram is not the one layers.txt draws; "
              f"run: python3 tools/layers/diagram.py --write {path}")
        return 1
    print(f"{path}: the diagram is the one layers.txt draws")
    return 0


if __name__ == "__main__":
    sys.exit(main())
