#!/usr/bin/env python3
"""Holds quib's public headers (platform/include) to the platform's published ones.

The list of what to compare is made from quib's headers themselves, so nothing can be
left out by hand: every macro they define (its value; a function-like one at a few
arguments), every record they define (its size, alignment, and each field's offset,
size and signedness) and every type they name (size, alignment, signedness). Clang's
syntax tree gives the records and types, the preprocessor the macros.

Each entry is evaluated by tests/headers/probe.cpp twice for one architecture, once
against quib's headers and once against the published ones (Debian's mingw-w64), and
any difference fails the check:

  x86-64  quib's headers as the layer is built (the host's g++, run here) against the
          published headers (mingw-w64's g++, run under Wine);
  i686    both header sets under mingw-w64's i686 g++, the values read out of the
          object file (nothing here runs 32-bit Windows code), pointers aside.

A name that either header set lacks or refuses is a difference too. Prints the table of
differences and how many names and values were compared; exit 0 when there are none.
"""

import argparse
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
INCLUDE = os.path.join(TOP, "platform", "include")
PROBE = os.path.join(HERE, "probe.cpp")
HEADERS = ["windows.h", "ddraw.h"]

# Arguments a function-like macro is evaluated at, by its number of parameters.
SAMPLE_ARGUMENTS = {
    1: ["0", "1", "122", "0x8000", "0x12345678", "-1"],
    2: ["0x1234, 0x5678", "0xffff, 1", "-1, 0"],
    3: ["1, 2, 3", "255, 128, 0"],
}


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


# --- What quib's headers declare ---------------------------------------------------------


def defined_macros(extra_lines):
    """The macros the preprocessor knows after the given lines: name -> (params, body)."""
    source = "\n".join(extra_lines) + "\n"
    result = run(["g++", "-std=c++20", "-E", "-dM", "-I", INCLUDE, "-x", "c++", "-"], input=source)
    if result.returncode != 0:
        sys.exit("the preprocessor failed on quib's headers:\n" + result.stderr)
    macros = {}
    for line in result.stdout.splitlines():
        match = re.match(r"#define (\w+)(\(([^)]*)\))? ?(.*)", line)
        if match:
            params = None if match.group(2) is None else [p.strip() for p in match.group(3).split(",") if p.strip()]
            macros[match.group(1)] = (params, match.group(4))
    return macros


def quib_macros():
    """The macros quib's headers define: all there are, less those of the standard headers."""
    baseline = defined_macros(["#include <cstddef>", "#include <cstdint>"])
    everything = defined_macros(["#include <%s>" % h for h in HEADERS])
    return {name: value for name, value in everything.items() if name not in baseline}


def syntax_tree():
    source = "".join("#include <%s>\n" % h for h in HEADERS)
    result = run(["clang++", "-std=c++20", "-I", INCLUDE, "-Xclang", "-ast-dump=json", "-fsyntax-only",
                  "-x", "c++", "-"], input=source)
    if result.returncode != 0:
        sys.exit("clang failed on quib's headers:\n" + result.stderr)
    return json.loads(result.stdout)


def quib_declarations(tree):
    """Records (name -> field names) and type names declared in quib's headers, in order.

    Clang's dump names a node's file only where it changes from the node before, so the
    walk carries the last file it saw."""
    records, types = {}, []
    current = [None]

    def note_file(node):
        for key in ("loc", "range"):
            place = node.get(key) or {}
            for part in (place, place.get("begin") or {}, place.get("spellingLoc") or {},
                         place.get("expansionLoc") or {}):
                if "file" in part:
                    current[0] = part["file"]

    def walk(node, top):
        note_file(node)
        in_quib = current[0] is not None and os.path.dirname(os.path.abspath(current[0])) == INCLUDE
        kind = node.get("kind")
        if top and in_quib and kind == "TypedefDecl":
            types.append(node["name"])
        if top and in_quib and kind in ("CXXRecordDecl", "RecordDecl") and node.get("completeDefinition") \
                and node.get("name"):
            fields = []
            for inner in node.get("inner", []):
                if inner.get("kind") in ("FieldDecl", "IndirectFieldDecl") and inner.get("name"):
                    fields.append(inner["name"])
            records[node["name"]] = fields
        for inner in node.get("inner", []):
            walk(inner, False)

    for node in tree.get("inner", []):
        walk(node, True)
    return records, types


def entries():
    """The names quib's headers declare, and (what, probe line) for each value to compare."""
    out = []
    macros = quib_macros()
    records, types = quib_declarations(syntax_tree())
    names = set(macros) | set(types) | set(records)
    names |= {"%s::%s" % (record, field) for record, fields in records.items() for field in fields}
    for name in sorted(macros):
        params, body = macros[name]
        if params is None and body in macros and macros[body][0] is not None:
            params = macros[body][0]  # an alias of a function-like macro
        if params is None:
            if body.strip() == "":
                out.append((name, "QUIB_DEFINED(%s)" % name))
            else:
                out.append((name, "QUIB_VALUE(%s)" % name))
        else:
            for arguments in SAMPLE_ARGUMENTS[len(params)]:
                call = "%s(%s)" % (name, arguments)
                out.append((call, "QUIB_VALUE(%s)" % call))
    for name in types:
        out.append(("sizeof(%s)" % name, "QUIB_SIZE(%s)" % name))
        out.append(("alignof(%s)" % name, "QUIB_ALIGN(%s)" % name))
        out.append(("signed(%s)" % name, "QUIB_SIGNED(%s)" % name))
    for record, fields in records.items():
        out.append(("sizeof(struct %s)" % record, "QUIB_SIZE(%s)" % record))
        out.append(("alignof(struct %s)" % record, "QUIB_ALIGN(%s)" % record))
        for field in fields:
            out.append(("offsetof(%s, %s)" % (record, field), "QUIB_OFFSET(%s, %s)" % (record, field)))
            out.append(("sizeof(%s::%s)" % (record, field), "QUIB_FIELD_SIZE(%s, %s)" % (record, field)))
            out.append(("signed(%s::%s)" % (record, field), "QUIB_FIELD_SIGNED(%s, %s)" % (record, field)))
    return names, out


# --- Evaluating them ---------------------------------------------------------------------


class Probe:
    """Builds the probe for one compiler and header set, leaving out what does not compile."""

    def __init__(self, work, label, compiler, quib_headers, object_only):
        self.work = os.path.join(work, label)
        os.makedirs(self.work)
        self.label = label
        self.compiler = compiler
        self.quib_headers = quib_headers
        self.object_only = object_only
        self.missing = {}  # entry index -> the compiler's first complaint

    def command(self, output):
        command = [self.compiler, "-std=c++20", "-iquote", self.work, "-w"]
        if self.quib_headers:
            command += ["-I", INCLUDE]
        if self.object_only:
            command += ["-DQUIB_PROBE_OBJECT", "-c", PROBE, "-o", output]
        else:
            command += ["-O1", PROBE, "-o", output]
            if "mingw32" in self.compiler:
                command += ["-static"]
        return command + ["-fmax-errors=0"]

    def build(self, listed):
        output = os.path.join(self.work, "probe.o" if self.object_only else "probe.exe")
        while True:
            with open(os.path.join(self.work, "entries.inc"), "w") as inc:
                for index, (_, line) in enumerate(listed):
                    inc.write(("0LL, // left out\n" if index in self.missing else line + "\n"))
            result = run(self.command(output))
            if result.returncode == 0:
                return output
            found = {}
            block = []
            for text in result.stderr.splitlines():
                for number in re.findall(r"entries\.inc:(\d+)", text):
                    index = int(number) - 1
                    if index not in self.missing and index not in found:
                        found[index] = text.split("error:", 1)[-1].strip() if "error:" in text else text
                block.append(text)
            if not found:
                sys.exit("the %s probe does not build:\n%s" % (self.label, result.stderr))
            # The complaint for an entry is the error message nearest it.
            for index in found:
                complaint = next((t.split("error:", 1)[1].strip() for t in block if "error:" in t and
                                  "entries.inc:%d:" % (index + 1) in t), None)
                self.missing[index] = complaint or "not declared"

    def values(self, listed, wine_prefix=None):
        output = self.build(listed)
        if self.object_only:
            objcopy = self.compiler.replace("g++", "objcopy") if "mingw32" in self.compiler else "objcopy"
            data = os.path.join(self.work, "probe.bin")
            result = run([objcopy, "-O", "binary", "--only-section=.qprobe", output, data])
            if result.returncode != 0:
                sys.exit("objcopy failed on the %s probe:\n%s" % (self.label, result.stderr))
            with open(data, "rb") as f:
                raw = f.read()
            numbers = list(struct.unpack("<%dq" % (len(raw) // 8), raw))[: len(listed)]
        else:
            command = [output]
            env = dict(os.environ)
            if "mingw32" in self.compiler:
                command = ["wine", output]
                env.update(WINEPREFIX=wine_prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
            result = run(command, env=env, timeout=600)
            if result.returncode != 0:
                sys.exit("the %s probe failed (%d):\n%s" % (self.label, result.returncode, result.stderr))
            numbers = [int(v) for v in result.stdout.split()]
        if len(numbers) != len(listed):
            sys.exit("the %s probe gave %d values for %d entries" % (self.label, len(numbers), len(listed)))
        return [None if i in self.missing else v for i, v in enumerate(numbers)]


def shown(value):
    if value is None:
        return "(refused)"
    if value == -0x7051000000000001:
        return "(a pointer)"
    return "%d (0x%x)" % (value, value & 0xFFFFFFFFFFFFFFFF) if abs(value) > 9 else str(value)


def compare(architecture, listed, quib, published, probe_quib, probe_published):
    differences = []
    for index, (name, _) in enumerate(listed):
        if quib[index] is None and published[index] is None:
            sys.exit("%s: neither header set takes %s: %s" % (architecture, name, probe_quib.missing[index]))
        if quib[index] != published[index]:
            differences.append((architecture, name, shown(quib[index]), shown(published[index])))
    return differences


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", action="store_true", help="print the entries compared and stop")
    options = parser.parse_args()
    names, listed = entries()
    if options.list:
        for name, line in listed:
            print("%-50s %s" % (name, line))
        return 0
    for tool in ("g++", "clang++", "x86_64-w64-mingw32-g++", "i686-w64-mingw32-g++", "wine"):
        if not shutil.which(tool):
            sys.exit("%s is missing: tools/build-windows.sh installs what the check needs" % tool)
    differences = []
    with tempfile.TemporaryDirectory(prefix="quib-headers-") as work:
        prefix = os.path.join(work, "wine-prefix")
        try:
            x64_quib = Probe(work, "x86-64-quib", "g++", True, False)
            x64_published = Probe(work, "x86-64-published", "x86_64-w64-mingw32-g++", False, False)
            differences += compare("x86-64", listed, x64_quib.values(listed), x64_published.values(listed, prefix),
                                   x64_quib, x64_published)
            x86_quib = Probe(work, "i686-quib", "i686-w64-mingw32-g++", True, True)
            x86_published = Probe(work, "i686-published", "i686-w64-mingw32-g++", False, True)
            differences += compare("i686", listed, x86_quib.values(listed), x86_published.values(listed),
                                   x86_quib, x86_published)
        finally:
            if os.path.isdir(prefix):
                run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix))
    print("header check: %d names of quib's headers, %d values each, compared on x86-64 and on i686"
          % (len(names), len(listed)))
    if not differences:
        print("no differences")
        return 0
    print("%-8s %-50s %-28s %s" % ("arch", "name", "quib", "published"))
    for row in differences:
        print("%-8s %-50s %-28s %s" % row)
    print("%d differences" % len(differences))
    return 1


if __name__ == "__main__":
    sys.exit(main())
