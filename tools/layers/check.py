#!/usr/bin/env python3
"""Checks every include of the tree against the include map (layers.txt).

    python3 tools/layers/check.py [TOP]

A quoted include is looked up beside the includer, then in the table's search
folders; an angled one in the search folders only. Found, it must lie in a folder
the includer's row may include; not found, it is a system header and must be named
exactly in one of the row's groups. Each break is printed as FILE:LINE: what and
the rule; then the includes actually made between rows are searched for a cycle,
and every permission of a row must be used: a folder some include lands in (in
it, or below it where no other folder of the row reaches), a group some system
header of the row is named in. Last the rooms (the folders the table's rooms line
names, and the top ones) must not include each other round either: an include
between two rows joins their rooms, and a loop is named with an include that makes
each of its arrows. Exit status 1 when anything is broken.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import INCLUDE, Table, TableError  # noqa: E402

SOURCES = (".cpp", ".h", ".c", ".cc")


def sources(top):
    for folder, subfolders, files in os.walk(top):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith((".", "build")))
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.relpath(os.path.join(folder, name), top)


def resolve(top, table, includer, quoted, name):
    folders = ([os.path.dirname(includer)] if quoted else []) + table.search
    for folder in folders:
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(os.path.join(top, candidate)):
            return candidate
    return None


def find_cycle(edges):
    """A list of rows that include each other round, or None."""
    state = {}

    def visit(row, path):
        state[row] = "open"
        for target in sorted(edges.get(row, ())):
            if state.get(target) == "open":  # on the path being walked
                return path[path.index(target):] + [target]
            if target not in state:
                found = visit(target, path + [target])
                if found:
                    return found
        state[row] = "done"
        return None

    for row in sorted(edges):
        if row not in state:
            found = visit(row, [row])
            if found:
                return found
    return None


def room_loop(rooms):
    """The rooms that include each other round, each arrow with an include that makes it."""
    cycle = find_cycle({room: set(targets) for room, targets in rooms.items()})
    if not cycle:
        return None
    arrows = [f"{a} -> {b} ({rooms[a][b]})" for a, b in zip(cycle, cycle[1:])]
    return "the folders include each other round: " + " -> ".join(cycle) + "; " + ", ".join(arrows)


def unused(table, landed, named):
    """The permissions of each row that no include of it uses, as report lines."""
    lines = []
    for row in table.order:
        folders, groups = table.rows[row]
        targets = landed.get(row, set())
        for folder in folders:
            others = [f for f in folders if f != folder]
            def needs(target):
                if target == folder:
                    return True
                below_others = any(target == f or target in table.reach[f] for f in others)
                return target in table.reach[folder] and not below_others
            if not any(needs(t) for t in targets):
                lines.append(f"layers.txt: {row} may include {folder}, which no include of {row} needs")
        for group in groups:
            if not named.get(row, set()) & table.groups[group]:
                lines.append(f"layers.txt: {row} may include @{group}, which no include of {row} names")
    return lines


def check(top, table):
    broken = []
    edges = {}
    landed = {}  # row -> rows its includes land in
    named = {}   # row -> system headers it includes
    rooms = {}   # room -> room it includes -> the first include that does
    for relative in sources(top):
        row = table.row_of(relative)
        if row is None:
            broken.append(f"{relative}: no row of the include map holds this file")
            continue
        with open(os.path.join(top, relative), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quoted, name = match.group(1) == '"', match.group(2)
                where = f"{relative}:{number}: {line.strip()}"
                found = resolve(top, table, relative, quoted, name)
                if found is None:
                    named.setdefault(row, set()).add(name)
                    if name not in table.system_headers(row):
                        broken.append(f"{where} is no header of the tree nor of {row}'s groups; {table.rule(row)}")
                    continue
                target = table.row_of(found)
                if target is None:
                    broken.append(f"{where} ({found}) lies in no row of the include map")
                    continue
                if target != row:
                    edges.setdefault(row, set()).add(target)
                    landed.setdefault(row, set()).add(target)
                    here, there = table.room_of(relative), table.room_of(found)
                    if here != there:
                        rooms.setdefault(here, {}).setdefault(there, f"{relative}:{number} includes {name}")
                if not table.allows(row, target):
                    broken.append(f"{where} is in {target}; {table.rule(row)}")
    broken += unused(table, landed, named)
    cycle = find_cycle(edges)
    if cycle:
        broken.append("the rows include each other round: " + " -> ".join(cycle))
    loop = room_loop(rooms)
    if loop:
        broken.append(loop)
    return broken


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    try:
        table = Table(os.path.join(top, "layers.txt"))
    except (OSError, TableError) as error:
        print(error)
        return 1
    broken = check(top, table)
    for line in broken:
        print(line)
    if broken:
        print(f"{len(broken)} break(s) of the map in layers.txt")
        return 1
    print("every include keeps to layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
