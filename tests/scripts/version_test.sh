#!/usr/bin/env bash
# One version: the project's in CMakeLists.txt, and the same in each place that names
# it: the newest release of CHANGELOG.md, the top entry of debian/changelog, the
# newest release of the built metainfo, the built manual's header and quib --version.
# Then each of them set apart in a copy must be caught and named.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end
set -u
binary=$1
top=$2
build=$(dirname "$binary")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# versions TREE BUILD BINARY: "place version" for each place.
versions() {
  echo "CMakeLists.txt $(sed -n 's/^project(quib VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt")"
  echo "CHANGELOG.md $(sed -n 's/^## \([0-9][0-9.]*\) — [0-9-]*$/\1/p' "$1/CHANGELOG.md" | head -1)"
  echo "debian/changelog $(sed -n '1s/^quib (\([^)]*\)).*/\1/p' "$1/debian/changelog")"
  echo "metainfo $(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$2/io.github.quib.Quib.metainfo.xml" | head -1)"
  echo "manual $(sed -n 's/^\.TH QUIB 6 "[^"]*" "quib \([^"]*\)".*/\1/p' "$2/quib.6")"
  echo "--version $("$3" --version | sed -n 's/^quib //p')"
}
# disagreeing TREE BUILD BINARY: the places whose version is not CMakeLists.txt's.
disagreeing() {
  versions "$@" | awk 'NR == 1 {want = $2} $2 == "" || $2 != want {print $1 " (" $2 ")"}'
}

out=$(disagreeing "$top" "$build" "$binary")
if [[ -n "$out" ]]; then
  echo "FAIL: not the version of CMakeLists.txt ($(versions "$top" "$build" "$binary" | head -1)):"
  echo "$out"
  status=1
fi

# Each place given another version in a copy: the check must name it, and it alone
# (CMakeLists.txt set apart leaves every other place apart from it).
pristine=$work/pristine
mkdir -p "$pristine/tree/debian" "$pristine/build"
cp "$top/CMakeLists.txt" "$top/CHANGELOG.md" "$pristine/tree/"
cp "$top/debian/changelog" "$pristine/tree/debian/"
cp "$build/io.github.quib.Quib.metainfo.xml" "$build/quib.6" "$pristine/build/"
printf '#!/bin/sh\nexec "%s" "$@"\n' "$(cd "$build" && pwd)/$(basename "$binary")" >"$pristine/quib"
chmod +x "$pristine/quib"
# place | file in the copy | sed that sets it apart
planted=(
  'CMakeLists.txt|tree/CMakeLists.txt|s/^project(quib VERSION [0-9.]*/project(quib VERSION 9.9.9/'
  'CHANGELOG.md|tree/CHANGELOG.md|0,/^## [0-9]/s/^## [0-9][0-9.]* —/## 9.9.9 —/'
  'debian/changelog|tree/debian/changelog|1s/(\([^)]*\))/(9.9.9)/'
  'metainfo|build/io.github.quib.Quib.metainfo.xml|0,/<release version/s/<release version="[^"]*"/<release version="9.9.9"/'
  'manual|build/quib.6|s/"quib [0-9.]*"/"quib 9.9.9"/'
  '--version|quib|s/^exec/echo quib 9.9.9; exit 0; exec/'
)
for case in "${planted[@]}"; do
  IFS='|' read -r place file edit <<<"$case"
  rm -rf "$work/copy"
  cp -r "$pristine" "$work/copy"
  sed -i "$edit" "$work/copy/$file"
  cmp -s "$work/copy/$file" "$pristine/$file" && { echo "FAIL: the planting in $file changed nothing"; status=1; }
  got=$(disagreeing "$work/copy/tree" "$work/copy/build" "$work/copy/quib")
  if [[ "$place" == CMakeLists.txt ]]; then
    want=$(versions "$top" "$build" "$binary" | awk 'NR > 1 {printf "%s (%s)\n", $1, $2}')
  else
    want="$place (9.9.9)"
  fi
  [[ "$got" == "$want" ]] || { echo "FAIL: with $place set apart the check says [$got], not [$want]"; status=1; }
done
((status == 0)) && echo "ok: $(versions "$top" "$build" "$binary" | head -1 | cut -d' ' -f2) everywhere; each place set apart is named"
exit "$status"
