#!/usr/bin/env bash
# Makes the release of the commit checked out, into dist/: the Debian packages
# (quib_VERSION_amd64.deb, and quib_VERSION_arm64.deb cross-built),
# quib-VERSION-windows-x86_64.zip (the stripped quib.exe, its own README.txt on
# running it on Windows, the licence and the changelog) and quib-VERSION-web.tar.gz
# (the page's static folder), with SHA256SUMS, which "sha256sum -c SHA256SUMS" checks.
# Everything is built from git archive of HEAD, so nothing of an earlier build goes
# in; a tree with uncommitted changes is refused. The files' times are the commit's.
#   tools/release.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
if [[ -n "$(git status --porcelain --untracked-files=no)" ]]; then
  echo "quib: the tree has uncommitted changes; a release is made from a commit" >&2
  exit 1
fi
version=$(sed -n 's/^project(quib VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
export SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/quib-$version
mkdir "$src"
git archive --format=tar HEAD | tar -C "$src" -xf -
dist=$top/dist
rm -rf "$dist"
mkdir "$dist"

# The one version: the build's --version, manual and metainfo, the changelogs.
cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DQUIB_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/build" -j"${QUIB_JOBS:-$(nproc)}" --target quib >/dev/null
bash "$src/tests/scripts/version_test.sh" "$work/build/quib" "$src"

# stamp FOLDER: everything in it at the commit's time, for archives that repeat.
stamp() { find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }

# From the exported copy, as the other two: what the .deb holds is what HEAD holds.
# Each package is linted as it is built.
bash "$src/tools/build-deb.sh" "$work/deb"
bash "$src/tools/build-deb.sh" -a arm64 "$work/deb"
cp "$work"/deb/quib_*.deb "$dist/"

bash "$src/tools/build-windows.sh" >/dev/null
exe=$src/build-windows/quib.exe
if x86_64-w64-mingw32-objdump -h "$exe" | awk '$2 ~ /^\.debug/ {found = 1} END {exit !found}'; then
  echo "quib: $exe carries debug sections" >&2
  exit 1
fi
windows=quib-$version-windows-x86_64
mkdir "$work/$windows"
cp "$exe" "$work/$windows/"
# Text files as Windows' editors expect them.
# The top README is the Linux one; the zip carries Windows' own.
sed 's/$/\r/' "$src/doc/windows/README.txt" >"$work/$windows/README.txt"
sed 's/$/\r/' "$src/LICENSE" >"$work/$windows/LICENSE.txt"
sed 's/$/\r/' "$src/CHANGELOG.md" >"$work/$windows/CHANGELOG.md"
stamp "$work/$windows"
(cd "$work" && find "$windows" | LC_ALL=C sort | zip -q -X -9 "$dist/$windows.zip" -@)

# The page as tools/serve-web.sh serves it: its files alone, as a plain static
# server sends them (it keeps no compressed copies, so the tarball has none).
bash "$src/tools/build-web.sh" >/dev/null
web=quib-$version-web
cp -r "$src/build-web" "$work/$web"
find "$work/$web" -type f -exec chmod 644 {} +
stamp "$work/$web"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --format=gnu -cf - "$web" |
  gzip -9n >"$dist/$web.tar.gz"

(cd "$dist" && sha256sum -- *.deb *.zip *.tar.gz >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
echo "quib $version released into dist/:"
(cd "$dist" && ls -l -- *)
