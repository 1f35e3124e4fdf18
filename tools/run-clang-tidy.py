#!/usr/bin/env python3
"""clang-tidy (.clang-tidy) on every source file of the demo, the layer, the tests and
the benchmark, in parallel over a build's compile database; any finding fails.

    python3 tools/run-clang-tidy.py [--idle] [--jobs N] [BUILD_DIR]
BUILD_DIR is build/ unless given, configured if need be; N clang-tidy processes run
at once (as many as this process may run on unless given). With --idle they run at
the lowest priority, on the processor time other work leaves (the clang_tidy test,
beside the tests that mostly wait).

A file found clean is remembered in BUILD_DIR/clang-tidy-clean/ under a digest of
its text, its compile command, .clang-tidy and every header of the tree, so a run
after a small change looks again only at what the change can touch.
"""

import concurrent.futures
import hashlib
import json
import os
import re
import subprocess
import sys

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
FOLDERS = ("app", "display", "effects", "platform", "tests", "bench")
COLOUR = re.compile(r"\x1b\[[0-9;]*m")


def headers_digest():
    digest = hashlib.sha256()
    for folder in FOLDERS:
        for where, subfolders, files in os.walk(os.path.join(TOP, folder)):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith(".h"):
                    path = os.path.join(where, name)
                    digest.update(path.encode())
                    with open(path, "rb") as header:
                        digest.update(header.read())
    return digest.hexdigest()


def main():
    args = sys.argv[1:]
    jobs = len(os.sched_getaffinity(0))
    if args[:1] == ["--idle"]:
        os.nice(19)
        args = args[1:]
    if args[:1] == ["--jobs"] and len(args) >= 2:
        jobs, args = int(args[1]), args[2:]
    build = os.path.abspath(args[0] if args else os.path.join(TOP, "build"))
    database = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(database):
        subprocess.run(["cmake", "-S", TOP, "-B", build], check=True, stdout=subprocess.DEVNULL)
    with open(database, encoding="utf-8") as file:
        commands = json.load(file)
    # A file built by several targets has several commands, and clang-tidy given the
    # file runs every one of them: the file is given once.
    ours = {}
    for c in commands:
        if os.path.relpath(c["file"], TOP).split(os.sep)[0] in FOLDERS and c["file"].endswith(".cpp"):
            ours.setdefault(c["file"], []).append(c.get("command") or " ".join(c.get("arguments", [])))
    with open(os.path.join(TOP, ".clang-tidy"), "rb") as config:
        shared = hashlib.sha256(config.read() + headers_digest().encode()).hexdigest()
    clean = os.path.join(build, "clang-tidy-clean")
    os.makedirs(clean, exist_ok=True)

    def key(path):
        with open(path, "rb") as source:
            text = source.read()
        lines = "\n".join(ours[path])
        return hashlib.sha256(text + lines.encode() + shared.encode()).hexdigest()

    def tidy(path):
        # The compile database holds GCC's flags; clang-tidy's clang skips those it lacks.
        run = subprocess.run(["clang-tidy", "-p", build, "--quiet", "--extra-arg=-Wno-unknown-warning-option",
                              path], capture_output=True, text=True)
        findings = [COLOUR.sub("", line) for line in (run.stdout + run.stderr).splitlines()]
        findings = [line for line in findings if re.search(r": (warning|error): ", line)]
        return run.returncode == 0 and not findings, findings

    todo = [(path, key(path)) for path in ours]
    todo = [(path, k) for path, k in todo if not os.path.exists(os.path.join(clean, k))]
    failed = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for (path, digest), (ok, findings) in zip(todo, pool.map(lambda t: tidy(t[0]), todo)):
            if ok:
                open(os.path.join(clean, digest), "w").close()
            else:
                failed.update(findings or [f"{path}: clang-tidy failed"])
    for line in sorted(failed):
        print(line)
    if failed:
        print("clang-tidy found the above (.clang-tidy says which checks run, and why some do not)")
        return 1
    print(f"clang-tidy: no finding in {len(ours)} files ({len(todo)} looked at again)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
