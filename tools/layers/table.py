"""The include map (layers.txt): which folder may include which.

A row names a folder (or one file, or several folders joined by commas that
include each other freely) and what its files may include: other rows' folders,
and groups of system headers written @name. A folder may include the
folders its row names and, through them, every folder below those: the order is
one-way, so a row that can reach itself through the rows it names is refused.
Groups are not passed on: each row names the system headers it uses itself.

Rows may be single files, so rows that never go round can still make folders that
do: a file of one folder including upwards while its folder is included from above.
So the folders are held to one way as well: each folder just below one named on a
rooms line is a room (platform/kernel, platform/video with everything below it), as
is each top folder elsewhere, and no two rooms may include each other round.
"""

import os
import re


class TableError(Exception):
    pass


class Table:
    def __init__(self, path):
        self.path = path
        self.search = []   # folders an include is looked up in, after the includer's own
        self.rooms = []    # folders whose folders just below are rooms
        self.groups = {}   # name -> set of exact header names
        self.rows = {}     # row -> (rows it names, groups it names)
        self.order = []    # rows as written
        self.members = {}  # folder or file -> its row
        self._read()
        self.reach = {row: self._reach(row, ()) for row in self.rows}

    def _read(self):
        with open(self.path, encoding="utf-8") as table:
            for number, line in enumerate(table, 1):
                words = line.split("#", 1)[0].split()
                if not words:
                    continue
                where = f"{self.path}:{number}"
                if words[0] == "search":
                    self.search = [w.rstrip("/") for w in words[1:]]
                    continue
                if words[0] == "rooms":
                    self.rooms = [w.rstrip("/") for w in words[1:]]
                    continue
                if words[0] == "group":
                    if len(words) < 3:
                        raise TableError(f"{where}: a group needs a name and headers")
                    self.groups.setdefault(words[1], set()).update(words[2:])  # a group may take several lines
                    continue
                row = ",".join(w.rstrip("/") for w in words[0].split(","))
                for member in row.split(","):
                    if member in self.members:
                        raise TableError(f"{where}: a second row for {member}")
                    self.members[member] = row
                folders = [w.rstrip("/") for w in words[1:] if not w.startswith("@")]
                groups = [w[1:] for w in words[1:] if w.startswith("@")]
                self.rows[row] = (folders, groups)
                self.order.append(row)
        for row, (folders, groups) in list(self.rows.items()):
            named = []
            for folder in folders:
                target = folder if folder in self.rows else self.members.get(folder)
                if target is None:
                    raise TableError(f"{self.path}: {row} names {folder}, which has no row")
                named.append(target)
            self.rows[row] = (named, groups)
            for group in groups:
                if group not in self.groups:
                    raise TableError(f"{self.path}: {row} names @{group}, which is no group")

    def _reach(self, row, path):
        if row in path:
            cycle = " -> ".join(path[path.index(row):] + (row,))
            raise TableError(f"{self.path}: the rows go round: {cycle}")
        reached = set()
        for folder in self.rows[row][0]:
            reached.add(folder)
            reached |= self._reach(folder, path + (row,))
        return reached

    def row_of(self, relative):
        """The row a file belongs to: its own, else the longest folder holding it."""
        if relative in self.members:
            return self.members[relative]
        folder = os.path.dirname(relative)
        while folder:
            if folder in self.members:
                return self.members[folder]
            folder = os.path.dirname(folder)
        return None

    def room_of(self, relative):
        """The room a file lies in: the folder just below a rooms folder, else its top folder."""
        for folder in self.rooms:
            if relative.startswith(folder + "/"):
                below = relative[len(folder) + 1:].split("/")
                return folder + "/" + below[0] if len(below) > 1 else folder
        parts = relative.split("/")
        return parts[0] if len(parts) > 1 else "."

    def system_headers(self, row):
        headers = set()
        for group in self.rows[row][1]:
            headers |= self.groups[group]
        return headers

    def allows(self, row, target_row):
        return target_row == row or target_row in self.reach[row]

    def rule(self, row):
        folders, groups = self.rows[row]
        named = folders + ["@" + g for g in groups]
        return f"{row} may include " + (" ".join(named) if named else "only itself")


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
