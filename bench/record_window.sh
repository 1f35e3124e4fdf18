#!/usr/bin/env bash
# A window's flips a second while it records: the demo in a window on an Xvfb screen
# for FRAMES flips (600) at the emulated 60 Hz, once without a clip and once
# recording FORMAT (mp4) at 2x, timed from exec to exit; the second run's flips a
# second are FRAMES over its time less the start-up and end the first run spent
# beside its FRAMES / 60 s. The clip's own line says how many frames it kept.
#   bench/record_window.sh build/quib [FRAMES] [FORMAT]
set -euo pipefail
quib=$(realpath "$1")
frames=${2:-600}
format=${3:-mp4}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=../tests/scripts/lib/script.sh
. "$top/tests/scripts/lib/script.sh"
# shellcheck source=../tests/scripts/lib/xvfb.sh
. "$top/tests/scripts/lib/xvfb.sh"
skip_without_xvfb
start_x 1920x1080

# timed ARGS...: seconds from exec to exit of a windowed run of $frames flips.
timed() {
  local start end
  start=$(date +%s.%N)
  env QUIB_VIDEO=window QUIB_WINDOWED=1 QUIB_ESCAPE_AFTER="$frames" "$quib" "$@" 2>"$work/run.err" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

plain=$(timed)
recording=$(timed --record="$work/clip.$format")
line=$(grep -E '^quib: recorded ' "$work/run.err" || true)
awk -v f="$frames" -v p="$plain" -v r="$recording" 'BEGIN {
  overhead = p - f / 60
  printf "window %d flips: %.2f s plain, %.2f s recording; flips a second while recording %.1f\n", f, p, r, f / (r - overhead)
}'
echo "${line:-no clip line}"
echo "clip $(stat -c %s "$work/clip.$format") bytes"
stop_x
