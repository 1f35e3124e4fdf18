#!/usr/bin/env bash
# How steady the window's flips are: runs the demo full screen on an Xvfb screen
# (1280x1024, or SCREEN=WxH) with a window manager, for SECONDS (10) after a second
# of warming up, and prints the flip-to-flip intervals (when each present returned,
# on either present path) and the CPU the process used meanwhile, in all and per flip.
# Extra QUIB_* settings may follow, e.g. QUIB_WINDOWED=1 QUIB_PRESENT=gpu.
# FLIPS=N instead runs from the start until the N-th flip ends the run and counts
# all of it: the CPU and the peak memory of the whole run, and with QUIB_RECORD how
# many of the N flips the clip kept.
#   [SCREEN=WxH] [FLIPS=N] bench/window_pacing.sh build/quib [SECONDS] [VAR=VALUE...]
set -euo pipefail
quib=$(realpath "$1")
seconds=${2:-10}
shift $(($# >= 2 ? 2 : 1))
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The scratch folder and the end of what still runs; Xvfb and the window manager.
# shellcheck source=../tests/scripts/lib/script.sh
. "$top/tests/scripts/lib/script.sh"
# shellcheck source=../tests/scripts/lib/xvfb.sh
. "$top/tests/scripts/lib/xvfb.sh"

# Stand-ins for SDL_RenderPresent and the window surface's updates that note the
# monotonic time each present returns.
cat >"$work/present_times.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
// SDL is loaded with the window module, into its own scope, after this library.
static void* sdl(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  void* library = f ? NULL : dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
  return f ? f : dlsym(library, name);
}
static void note(void) {
  static FILE* log;
  if (!log) log = fopen(getenv("PRESENT_TIMES"), "w");
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  fprintf(log, "%lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
  fflush(log);
}
void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))sdl("SDL_RenderPresent");
  real(renderer);
  note();
}
int SDL_UpdateWindowSurface(void* window) {
  static int (*real)(void*);
  if (!real) real = (int (*)(void*))sdl("SDL_UpdateWindowSurface");
  int result = real(window);
  note();
  return result;
}
int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static int (*real)(void*, const void*, int);
  if (!real) real = (int (*)(void*, const void*, int))sdl("SDL_UpdateWindowSurfaceRects");
  int result = real(window, rects, count);
  note();
  return result;
}
C
cc -shared -fPIC -O2 -o "$work/present_times.so" "$work/present_times.c" -ldl

start_x "${SCREEN:-1280x1024}"
start_wm

if [ -n "${FLIPS:-}" ]; then
  # GNU time counts the run's processor time and its peak memory; timeout bounds a
  # run that never ends itself.
  env QUIB_VIDEO=window "$@" QUIB_ESCAPE_AFTER="$FLIPS" LD_PRELOAD="$work/present_times.so" \
    PRESENT_TIMES="$work/times" /usr/bin/time -o "$work/usage" -f '%M %e %U %S' \
    timeout 600 "$quib" 2>"$work/err" || true
  read -r peak_kib seconds user system <"$work/usage"
  start_ticks=0
  end_ticks=$(awk -v u="$user" -v s="$system" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.0f", (u + s) * hz}')
  start_line=0
else
  env QUIB_VIDEO=window "$@" LD_PRELOAD="$work/present_times.so" PRESENT_TIMES="$work/times" "$quib" 2>"$work/err" &
  pid=$!
  sleep 1
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; } # utime + stime, in clock ticks
  start_ticks=$(ticks)
  start_line=$(wc -l <"$work/times")
  sleep "$seconds"
  end_ticks=$(ticks)
  peak_kib=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid" || true
fi
end_line=$(wc -l <"$work/times")

sed -n "$((start_line + 1)),${end_line}p" "$work/times" |
  awk 'NR > 1 {printf "%.3f\n", ($1 - last) / 1e6} {last = $1}' | sort -n >"$work/intervals"
count=$(wc -l <"$work/intervals")
median=$(sed -n "$(((count + 1) / 2))p" "$work/intervals")
p99=$(sed -n "$(((count * 99 + 99) / 100))p" "$work/intervals")
fastest=$(head -1 "$work/intervals")
worst=$(tail -1 "$work/intervals")
cpu=$(awk -v t=$((end_ticks - start_ticks)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN {printf "%.0f", 100 * t / hz / s}')
cpu_per_flip=$(awk -v t=$((end_ticks - start_ticks)) -v hz="$(getconf CLK_TCK)" -v n=$((count + 1)) \
  'BEGIN {printf "%.2f", 1000 * t / hz / n}')
grep -h '^quib: ' "$work/err" | grep -v 'video output' || true
# The clip's own count: "recorded N frames into FILE[; M more were shown than ...]".
kept=$(sed -n 's/^quib: recorded \([0-9]*\) frames into .*/\1/p' "$work/err")
left_out=$(sed -n 's/^quib: recorded .*; \([0-9]*\) more were shown.*/\1/p' "$work/err")
clip=${kept:+"  clip_kept=$kept of $((kept + ${left_out:-0}))"}
echo "flips=$((count + 1)) in ${seconds}s  interval_ms median=$median p99=$p99 fastest=$fastest worst=$worst  cpu=${cpu}%" \
  "cpu_ms_per_flip=$cpu_per_flip  peak_MiB=$((peak_kib / 1024))$clip"
