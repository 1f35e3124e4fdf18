#!/usr/bin/env bash
# The scalable icon (res/icons/quib.svg) is the same picture as the PNG sizes:
# drawn by librsvg at 64 and 256 pixels, each is within 2% (root mean square over
# the colour and alpha channels) of the PNG of that size. A Q left out, unslanted or
# a lighter yellow is 5% to 30% off, which the same comparison catches, planted in
# a copy below.
#   $2: the source tree
# labels: unit
set -u
top=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for tool in rsvg-convert compare; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/packages.txt)"; exit 1; }
done

# difference SVG SIZE: the normalised RMSE between SVG drawn at SIZE and quib-SIZE.png.
difference() {
  rsvg-convert -w "$2" -h "$2" "$1" -o "$work/drawn.png" || return 1
  compare -metric RMSE "$work/drawn.png" "$top/res/icons/quib-$2.png" null: 2>&1 | sed -n 's/.*(\(.*\))$/\1/p'
}
within() { awk -v d="$1" 'BEGIN { exit !(d != "" && d < 0.02) }'; }

for size in 64 256; do
  d=$(difference "$top/res/icons/quib.svg" "$size")
  within "$d" || { echo "FAIL: quib.svg at $size pixels is $d off quib-$size.png"; status=1; }
done

# Each planted change to the drawing must be seen.
planted=(
  '/<path/d|the Q left out'
  's/matrix(1 0 -0.2/matrix(1 0 0/|the Q upright'
  's/#ffff00/#ffcc00/|the light an orange'
)
for case in "${planted[@]}"; do
  sed "${case%%|*}" "$top/res/icons/quib.svg" >"$work/planted.svg"
  d=$(difference "$work/planted.svg" 64)
  within "$d" && { echo "FAIL: with ${case#*|} the SVG still passes ($d)"; status=1; }
done
((status == 0)) && echo "ok: quib.svg draws as the PNG icons, and each planted change shows"
exit "$status"
