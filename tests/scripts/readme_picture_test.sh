#!/usr/bin/env bash
# The README's frame (doc/pictures/frame.png, the metainfo's first screenshot) shows
# what its caption says: both scrollers with text across their lines, the logo whole
# and the grid's plain cells, as tools/pick-readme-frame.py judges a frame.
#   $1: the quib executable  $2: the source tree
# labels: unit
set -u
top=$2
# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
need python3 python3

said=$(python3 "$top/tools/pick-readme-frame.py" "$top/doc/pictures/frame.png" 2>&1) ||
  { echo "FAIL: doc/pictures/frame.png: $said"; exit 1; }
cells=$(sed -nE 's/^both scrollers show text in ([0-9]+) of 20 cells.*/\1/p' <<<"$said")
# The top line's text holds single spaces: at least 16 of its 20 cells show a glyph.
if [ -n "$cells" ] && [ "$cells" -ge 16 ]; then
  echo "ok: doc/pictures/frame.png: $(tail -1 <<<"$said")"
else
  fail "doc/pictures/frame.png does not show both scrollers: $said"
fi
exit "$status"
