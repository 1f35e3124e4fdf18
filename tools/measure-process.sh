#!/usr/bin/env bash
# Whole-process figures of the demo, headless and unpaced (no QUIB_REFRESH):
#   - frames per second over 20,000 frames, several runs;
#   - start to first flip, bounded by whole runs that stop after their first frame
#     (start, set-up, one frame and shutdown);
#   - peak memory (maximum resident set) of the 20,000-frame run;
#   - allocations and system calls per frame: heaptrack and strace on a short and a
#     long run, the difference divided by the frames between them;
#   - instructions per frame under callgrind, the same way, for the process and for
#     quib-bench --frames (the frame with the window output's palette lookup).
# Speed figures depend on what else the machine is doing: the script prints the load
# average first, and each figure's spread over its runs.
#
# tools/measure-process.sh [build-dir] [runs]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
runs=${2:-7}
quib=$build/quib
bench=$build/quib-bench
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QUIB_VIDEO=headless
unset QUIB_REFRESH QUIB_CAPTURE QUIB_FAULT

# Wall time of one run of the demo ending after $1 frames, in microseconds.
run_us() {
  local start end
  start=$(date +%s%N)
  QUIB_ESCAPE_AFTER=$1 "$quib" 2>/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# min / median / max of the numbers on standard input.
spread() { sort -n | awk '{v[NR]=$1} END {printf "%s / %s / %s", v[1], v[int((NR+1)/2)], v[NR]}'; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

for _ in $(seq "$runs"); do run_us 1; done >"$scratch/first"
echo "start to first flip (whole 1-frame runs), min / median / max us: $(spread <"$scratch/first")"

for _ in $(seq "$runs"); do run_us 20000; done >"$scratch/long"
awk '{printf "%.0f\n", 20000 / ($1 / 1e6)}' "$scratch/long" >"$scratch/fps"
echo "frames per second over 20,000 frames (whole process), min / median / max: $(spread <"$scratch/fps")"

peak_kb=$( { QUIB_ESCAPE_AFTER=20000 /usr/bin/time -f '%M' "$quib" 2>&1 >/dev/null; } | tail -1)
echo "peak memory (maximum resident set) of the 20,000-frame run: $peak_kb KB"

# $1 command name, $2 short frames, $3 long frames: prints the per-frame difference
# of the number the measuring function $4 gives for a run of N frames.
per_frame() {
  local a b
  a=$($4 "$2")
  b=$($4 "$3")
  awk -v a="$a" -v b="$b" -v n=$(($3 - $2)) -v name="$1" \
    'BEGIN {printf "%s: %.0f after %d frames more than the short run: %.2f per frame\n", name, b - a, n, (b - a) / n}'
}

allocations() {
  QUIB_ESCAPE_AFTER=$1 heaptrack -o "$scratch/heap$1" "$quib" >/dev/null 2>&1
  heaptrack_print "$scratch/heap$1".* 2>/dev/null | awk -F': ' '/^calls to allocation functions/ {print $2 + 0}'
}
if command -v heaptrack >/dev/null; then
  per_frame "allocation calls (heaptrack, every library)" 100 2100 allocations
fi

syscalls() {
  QUIB_ESCAPE_AFTER=$1 strace -f -c -o "$scratch/calls$1" "$quib" 2>/dev/null
  awk '$NF == "total" {print $(NF-2)}' "$scratch/calls$1"
}
if command -v strace >/dev/null; then
  per_frame "system calls (strace)" 100 2100 syscalls
fi

# callgrind counts instructions; glibc's memset and memcpy copy large blocks with
# rep stosb / rep movsb, which it counts once per byte, so the count is also taken
# with those turned off (the vector loops glibc uses for mid-sized blocks instead).
callgrind_of() {
  local out="$scratch/cg.$RANDOM"
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1
  awk '/^summary:|^totals:/ {print $2; exit}' "$out"
}
process_ir() { QUIB_ESCAPE_AFTER=$1 callgrind_of "$quib"; }
bench_ir() { callgrind_of "$bench" --frames "$1"; }
no_rep_strings=glibc.cpu.x86_rep_stosb_threshold=0xffffffffffffffff:glibc.cpu.x86_rep_movsb_threshold=0xffffffffffffffff
if command -v valgrind >/dev/null; then
  per_frame "instructions (callgrind, the process)" 100 1100 process_ir
  GLIBC_TUNABLES=$no_rep_strings per_frame "instructions (callgrind, the process, no rep strings)" 100 1100 process_ir
  if [[ -x $bench ]]; then
    per_frame "instructions (callgrind, quib-bench --frames: frame and palette lookup)" 100 1100 bench_ir
    GLIBC_TUNABLES=$no_rep_strings per_frame \
      "instructions (callgrind, quib-bench --frames, no rep strings)" 100 1100 bench_ir
  fi
fi
