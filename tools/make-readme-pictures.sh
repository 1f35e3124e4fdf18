#!/usr/bin/env bash
# Captures frames from the real demo, headless, and makes the README's pictures:
# doc/pictures/frame.png (one frame as captured) and doc/pictures/demo.png (an
# animated PNG of a few seconds, every second frame, so it plays at 30 frames a second).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
first=${1:-1000}
last=$((first + 179))
QUIB_VIDEO=headless QUIB_CAPTURE="$frames" QUIB_CAPTURE_FRAMES="$first-$last" QUIB_ESCAPE_AFTER="$last" \
  "$top/build/quib" 2>/dev/null
mkdir -p "$top/doc/pictures"
python3 "$top/tools/make_animation.py" "$frames" "$first" "$last" 2 "$top/doc/pictures/demo.png" \
  "$top/doc/pictures/frame.png" "$((first + 60))"
