#!/usr/bin/env bash
# Makes the README's pictures with the demo itself, headless: doc/pictures/demo.png,
# the first two seconds as quib --record writes them (an animated PNG in the display
# palette, every frame exact, each shown for one refresh), and doc/pictures/frame.png,
# frame 61 as captured.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
mkdir -p "$top/doc/pictures"
"$top/build/quib" --headless --frames=120 --record="$top/doc/pictures/demo.png" --capture="$frames" \
  --capture-frames=61
cp "$frames/000061.png" "$top/doc/pictures/frame.png"
