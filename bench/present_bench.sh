#!/usr/bin/env bash
# What the window costs, on each present path, under Xvfb (no GPU: Mesa's llvmpipe):
#   1. quib-present-bench on a 2200x1700 screen: quib's presenters against minimal
#      ones at 1x, 2x, 3x and the fit, CPU ms per flip and their ratios, the X
#      server's CPU beside them;
#   2. the demo itself, paced at 60 Hz for SECONDS (10) by bench/window_pacing.sh:
#      windowed 2x (1280x960 on a 1920x1080 screen), and full screen with
#      QUIB_SCALE=fit on 1440x1080 and 2133x1600 screens: flips a second held and
#      the whole process's CPU per flip;
#   3. windowed 2x again, RUNS (5) times each: the peak memory (maximum resident set)
#      of a 300-flip run, and the time from exec to the end of a run that stops after
#      its first flip (exec, set-up, the first frame shown, shutdown: an upper bound
#      on the first shown frame), min / median / max.
# The figures depend on the processor and its memory bandwidth, and on what else the
# machine does: the load average is printed first.
#   bench/present_bench.sh [build-dir] [SECONDS] [RUNS]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$top/build}")
seconds=${2:-10}
runs=${3:-5}
quib=$build/quib
# The scratch folder and the end of what still runs; Xvfb and the demo's clean slate.
# shellcheck source=../tests/scripts/lib/script.sh
. "$top/tests/scripts/lib/script.sh"
# shellcheck source=../tests/scripts/lib/xvfb.sh
. "$top/tests/scripts/lib/xvfb.sh"

spread() { sort -n | awk '{v[NR]=$1} END {printf "%s / %s / %s", v[1], v[int((NR+1)/2)], v[NR]}'; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) processors: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"

start_x 2200x1700
"$build/quib-present-bench" --server-pid "$xvfb_pid"

echo
echo "the demo paced at 60 Hz, ${seconds} s a run:"
for present in surface gpu; do
  echo "  $present, windowed 2x (1920x1080 screen):"
  SCREEN=1920x1080 bash "$top/bench/window_pacing.sh" "$quib" "$seconds" QUIB_WINDOWED=1 QUIB_PRESENT=$present |
    grep '^flips' | sed 's/^/    /'
  for screen in 1440x1080 2133x1600; do
    echo "  $present, fit full screen on $screen:"
    SCREEN=$screen bash "$top/bench/window_pacing.sh" "$quib" "$seconds" QUIB_SCALE=fit QUIB_PRESENT=$present |
      grep '^flips' | sed 's/^/    /'
  done
done

echo
echo "windowed 2x on a 1920x1080 screen, $runs runs each:"
stop_x
start_x 1920x1080
for present in surface gpu; do
  for _ in $(seq "$runs"); do
    { QUIB_VIDEO=window QUIB_WINDOWED=1 QUIB_PRESENT=$present QUIB_ESCAPE_AFTER=300 /usr/bin/time -f '%M' "$quib" \
      2>&1 >/dev/null; } | tail -1
  done >"$work/memory"
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    QUIB_VIDEO=window QUIB_WINDOWED=1 QUIB_PRESENT=$present QUIB_ESCAPE_AFTER=1 "$quib" 2>/dev/null
    echo $((($(date +%s%N) - start) / 1000000))
  done >"$work/first"
  echo "  $present: peak memory KB $(spread <"$work/memory");  exec to the end of a 1-flip run ms $(spread <"$work/first")"
done
