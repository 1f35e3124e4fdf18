#!/usr/bin/env bash
# Makes the README's pictures with the demo itself, headless: doc/pictures/demo.png,
# the first two seconds as quib --record writes them (an animated PNG in the display
# palette, every frame exact, each shown for one refresh), and doc/pictures/frame.png,
# the frame its caption says, chosen by what it shows (tools/pick-readme-frame.py):
# both scrollers full of text, the logo whole, the grid's cells plain.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
mkdir -p "$top/doc/pictures"
"$top/build/quib" --headless --frames=120 --record="$top/doc/pictures/demo.png"
# The top line's text reaches the left edge some 640 frames in: one frame in 20 after.
"$top/build/quib" --headless --frames=1280 --capture="$frames" --capture-frames="$(seq -s, 640 20 1280)"
chosen=$(python3 "$top/tools/pick-readme-frame.py" "$frames"/*.png)
echo "frame.png: $(basename "$(head -1 <<<"$chosen")"): $(tail -1 <<<"$chosen")"
cp "$(head -1 <<<"$chosen")" "$top/doc/pictures/frame.png"
