#!/usr/bin/env bash
# A long headless run: 1,000,000 frames unpaced (QUIB_FRAMES to change it), with the
# process's resident memory and open descriptors sampled from /proc along the way.
# Both must stay flat once the first frames are drawn, the demo must end by its
# Escape with status 0, and the last frame must be the frame model's frame of that
# number (checked by build/tests/quib-frame-check; the effects' cycles of 394, 1,078
# and 2,176 frames only meet again after 231,054,208 frames, so no earlier frame can
# stand in for it).
#   tools/soak.sh                  1,000,000 frames, a sample every second
#   QUIB_FRAMES=100000 tools/soak.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
frames=${QUIB_FRAMES:-1000000}
interval=${SOAK_INTERVAL:-1}

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release -DQUIB_BUILD_TESTS=ON >/dev/null
cmake --build "$top/build" -j4 --target quib quib-frame-check >/dev/null

capture=$(mktemp -d)
trap 'rm -rf "$capture"' EXIT
env -i PATH="$PATH" QUIB_VIDEO=headless QUIB_ESCAPE_AFTER="$frames" QUIB_CAPTURE="$capture" \
  QUIB_CAPTURE_FRAMES="$frames" "$top/build/quib" 2>"$capture.err" &
pid=$!
start=$EPOCHREALTIME

# One line per sample: seconds since start, resident kB, open descriptors.
samples=()
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  fds=$(ls "/proc/$pid/fd" 2>/dev/null | wc -l || true)
  if [[ -n "$rss" ]]; then
    samples+=("$(awk -v now="$EPOCHREALTIME" -v t0="$start" -v r="$rss" -v f="$fds" 'BEGIN {printf "%.1f %s %s", now - t0, r, f}')")
  fi
  sleep "$interval"
done
status=0
wait "$pid" || status=$?
elapsed=$(awk -v now="$EPOCHREALTIME" -v t0="$start" 'BEGIN {print now - t0}')

echo "soak: $frames frames in $(printf '%.1f' "$elapsed") s, exit $status"
echo "  seconds  rss_kB  open_fds"
for s in "${samples[@]}"; do printf '  %7s %7s %9s\n' $s; done
failed=0
if ((status != 0)); then echo "FAIL: exit status $status"; cat "$capture.err"; failed=1; fi
rm -f "$capture.err"

# Flat: from the second sample on, memory within 64 kB and the descriptors unchanged.
if ((${#samples[@]} >= 3)); then
  read -r rss_min rss_max fd_min fd_max < <(printf '%s\n' "${samples[@]:1}" |
    awk 'NR == 1 {a = b = $2; c = d = $3} {if ($2 < a) a = $2; if ($2 > b) b = $2; if ($3 < c) c = $3; if ($3 > d) d = $3}
         END {print a, b, c, d}')
  echo "rss from the second sample on: $rss_min to $rss_max kB; open descriptors $fd_min to $fd_max"
  if ((rss_max - rss_min > 64)); then echo "FAIL: memory grew"; failed=1; fi
  if ((fd_max != fd_min)); then echo "FAIL: open descriptors changed"; failed=1; fi
else
  echo "FAIL: too few samples; run more frames"
  failed=1
fi

last=$(printf '%s/%06d.png' "$capture" "$frames")
if [[ -f "$last" ]]; then
  "$top/build/tests/quib-frame-check" "$frames" "$last" || failed=1
else
  echo "FAIL: frame $frames was not captured"
  failed=1
fi
((failed == 0)) && echo "soak: passed"
exit "$failed"
