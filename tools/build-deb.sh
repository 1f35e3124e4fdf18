#!/usr/bin/env bash
# Builds quib's Debian package with dpkg-buildpackage -us -uc -b from a copy of the
# committed tree and its tracked changes (the tree itself, its build/ and its untracked
# files stay as they are), or of an exported tree that is no checkout of its own, and
# holds the package, its .changes and the source package to lintian: no tag at all,
# but those overridden with a reason (debian/*lintian-overrides).
#   tools/build-deb.sh [DIR]   the .deb, .changes and .buildinfo into DIR (build-deb/)
#   tools/build-deb.sh -a arm64 [DIR]   the same cross-built for arm64 (dpkg-buildpackage
#                              -a arm64 -Pcross), beside any amd64 one in DIR
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
host=
if [[ "${1:-}" == -a ]]; then
  host=${2:?"usage: $0 [-a arm64] [DIR]"}
  shift 2
fi
out=${1:-$top/build-deb}
cross=()
if [[ -n "$host" ]]; then
  bash "$top/tools/install-deps.sh" "cross-$host"
  cross=(-a "$host" -Pcross)
else
  bash "$top/tools/install-deps.sh" deb
fi
architecture=${host:-$(dpkg --print-architecture)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/quib"
if [[ "$(git -C "$top" rev-parse --show-toplevel 2>/dev/null)" == "$(cd "$top" && pwd -P)" ]]; then
  # git stash create: a commit of the tracked changes, without touching the tree.
  revision=$(git -C "$top" stash create)
  git -C "$top" archive --format=tar "${revision:-HEAD}" | tar -C "$work/quib" -xf -
else
  # An exported copy (tools/release.sh's): it is the source as it stands.
  tar -C "$top" --exclude='./build' --exclude='./build-*' --exclude='./dist' --exclude='./.git' -cf - . | tar -C "$work/quib" -xf -
fi
# The source package, made before the build, is linted too: debian/copyright, the
# source's fields and overrides are checked there.
(cd "$work" && dpkg-source -b quib) >"$work/source.log" 2>&1 || { cat "$work/source.log"; exit 1; }
(cd "$work/quib" && dpkg-buildpackage -us -uc -b "${cross[@]}" -j"${QUIB_JOBS:-$(nproc)}") >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; echo "quib: dpkg-buildpackage failed" >&2; exit 1; }
mkdir -p "$out"
rm -f "$out"/quib_*_"$architecture".* "$out"/quib-dbgsym_*_"$architecture".*
# The .changes lists the debugging symbols too (quib-dbgsym_*.deb).
cp "$work"/quib_*.deb "$work"/quib-dbgsym_*.deb "$work"/quib_*.changes "$work"/quib_*.buildinfo "$out/"
changes=$(echo "$out"/quib_*_"$architecture".changes)
echo "lintian $(basename "$changes") and the source package:"
lintian --info --display-info --pedantic --fail-on error,warning,info,pedantic "$changes" "$work"/quib_*.dsc ||
  { echo "quib: lintian found the tags above" >&2; exit 1; }
echo "$out/$(basename "$work"/quib_*_"$architecture".deb)"
