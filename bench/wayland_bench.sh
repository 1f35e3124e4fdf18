#!/usr/bin/env bash
# What quib's own Wayland output costs, under weston (x11 back end in Xvfb, pixman
# renderer), against the floor and against quib on X11. Interleaved, ROUNDS (3)
# times, each run SECONDS (10) long after 2 s to settle:
#   - quib, QUIB_VIDEO=wayland, windowed 2x (1280x960) and full screen (1440x1080),
#     and windowed then minimised by its title bar's button (libdecor's cairo
#     plugin): a window weston does not show, which should cost nothing;
#   - bench/wayland/minimal_shm_client.c, built here: a 1280x960 xdg-shell window, a
#     moving 640x480 palette picture looked up and enlarged into one of two wl_shm
#     buffers at each frame callback, the whole buffer damaged;
#   - quib on Xvfb itself, SDL's surface path, windowed 2x: what X11 costs;
#   - SDL's window on weston, windowed 2x: what Wayland cost before (SDL 2.26 draws
#     there through its GL renderer, llvmpipe without a GPU).
# Each row gives the client's CPU seconds a second, and the total: client, weston
# and the X server (X11: client and X server); on Wayland, the flips a second the
# client committed, from a run of its own. The ratios are quib's client to the
# minimal client's, and quib's total on Wayland to its own total on X11.
#   bench/wayland_bench.sh [build-dir] [SECONDS] [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$top/build}")
seconds=${2:-10}
rounds=${3:-3}
quib=$build/quib
# shellcheck source=../tests/scripts/lib/script.sh
. "$top/tests/scripts/lib/script.sh"
# shellcheck source=../tests/scripts/lib/xvfb.sh
. "$top/tests/scripts/lib/xvfb.sh"
need wayland-scanner libwayland-bin
need cc build-essential
[ -f "$build/quib-wayland.so" ] || { echo "no $build/quib-wayland.so: the build found no Wayland libraries"; exit 1; }
protocols=$(pkg-config --variable=pkgdatadir wayland-protocols)

# The minimal client, built as its own program from the same protocol.
wayland-scanner client-header "$protocols/stable/xdg-shell/xdg-shell.xml" "$work/xdg-shell-client-protocol.h"
wayland-scanner private-code "$protocols/stable/xdg-shell/xdg-shell.xml" "$work/xdg-shell-protocol.c"
cc -O2 -I"$work" -o "$work/minimal-shm-client" "$top/bench/wayland/minimal_shm_client.c" "$work/xdg-shell-protocol.c" \
  $(pkg-config --cflags --libs wayland-client)

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) processors: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"

# shellcheck source=../tests/scripts/lib/weston.sh
. "$top/tests/scripts/lib/weston.sh"
start_x 1600x1200
start_weston quib-bench --backend=x11-backend.so --use-pixman --width=1440 --height=1080
poll 10 output_window || { echo "weston's output window did not appear"; exit 1; }
pointer_into_output 720 540
need xdotool xdotool
need import imagemagick

# ticks PID: the process's user and system CPU so far, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# measure NAME SERVERS COMMAND...: runs COMMAND, and over SECONDS after 2 s (and
# $settle, when set, which may refuse the run) the CPU seconds a second of it and of
# it with the SERVERS (pids), appended to $work/NAME.
measure() {
  local name=$1 servers=$2 pid c0 s0 c1 s1 server
  shift 2
  "$@" >/dev/null 2>"$work/$name.err" &
  pid=$!
  sleep 2
  if ! ${settle:-true}; then
    echo "  $name: not measured"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    return
  fi
  c0=$(ticks "$pid") s0=0
  for server in $servers; do s0=$((s0 + $(ticks "$server"))); done
  sleep "$seconds"
  c1=$(ticks "$pid") s1=0
  for server in $servers; do s1=$((s1 + $(ticks "$server"))); done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
  awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v t="$seconds" -v hz="$hz" \
    'BEGIN { printf "%.3f %.3f\n", c / hz / t, (c + s) / hz / t }' >>"$work/$name"
}

# env, not a function: it execs the program, so the pid measured is the program's.
wayland=(env -u DISPLAY WAYLAND_DISPLAY=quib-bench)

# flips NAME COMMAND...: the surface commits a second of COMMAND's 5 s after 2 s to
# settle (and $settle, when set), counted from its own protocol log
# (WAYLAND_DEBUG=client), in a run of its own: the log costs, so no CPU is measured there.
flips() {
  local name=$1 pid from
  shift
  WAYLAND_DEBUG=client "$@" >/dev/null 2>"$work/$name.log" &
  pid=$!
  sleep 2
  if ${settle:-true}; then
    from=$(($(wc -c <"$work/$name.log") + 1))
    sleep 5
    tail -c +"$from" "$work/$name.log" | awk '/ wl_surface@[0-9]+\.commit\(\)/ { n++ } END { printf "%.1f\n", n / 5 }' \
      >"$work/$name.flips"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}
flips native-windowed "${wayland[@]}" QUIB_VIDEO=wayland QUIB_WINDOWED=1 "$quib"
flips native-full-screen "${wayland[@]}" QUIB_VIDEO=wayland "$quib"
flips minimal "${wayland[@]}" "$work/minimal-shm-client" 1280 960 10
flips sdl-windowed "${wayland[@]}" QUIB_VIDEO=window QUIB_WINDOWED=1 "$quib"
settle=minimise flips native-minimised "${wayland[@]}" QUIB_VIDEO=wayland QUIB_WINDOWED=1 "$quib"
for round in $(seq "$rounds"); do
  echo "round $round of $rounds"
  measure native-windowed "$weston_pid $xvfb_pid" "${wayland[@]}" QUIB_VIDEO=wayland QUIB_WINDOWED=1 "$quib"
  measure minimal "$weston_pid $xvfb_pid" "${wayland[@]}" "$work/minimal-shm-client" 1280 960 $((seconds + 4))
  measure x11-windowed "$xvfb_pid" env QUIB_VIDEO=window QUIB_PRESENT=surface QUIB_WINDOWED=1 "$quib"
  measure native-full-screen "$weston_pid $xvfb_pid" "${wayland[@]}" QUIB_VIDEO=wayland "$quib"
  measure sdl-windowed "$weston_pid $xvfb_pid" "${wayland[@]}" QUIB_VIDEO=window QUIB_WINDOWED=1 "$quib"
  settle=minimise measure native-minimised "$weston_pid $xvfb_pid" "${wayland[@]}" QUIB_VIDEO=wayland QUIB_WINDOWED=1 \
    "$quib"
done

# median FILE COLUMN
median() { awk -v c="$2" '{print $c}' "$1" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
row() { printf '| %-20s | %-26s | %-26s | %-7s |\n' "$1" "$2" "$3" "$4"; }
spread() { awk -v c="$2" '{print $c}' "$1" | sort -n | tr '\n' ' ' | sed 's/ $//'; }
echo
echo "median of $rounds runs (all runs); flips a second from a run of their own"
row "run" "client CPU-s/s" "total CPU-s/s" "flips/s"
row "---" "---" "---" "---"
for name in native-windowed native-full-screen native-minimised minimal x11-windowed sdl-windowed; do
  [ -s "$work/$name" ] || { row "$name" "not measured" "-" "-"; continue; }
  row "$name" "$(median "$work/$name" 1) ($(spread "$work/$name" 1))" \
    "$(median "$work/$name" 2) ($(spread "$work/$name" 2))" "$(cat "$work/$name.flips" 2>/dev/null || echo -)"
done
awk -v q="$(median "$work/native-windowed" 1)" -v m="$(median "$work/minimal" 1)" \
  -v f="$(median "$work/native-full-screen" 1)" -v qt="$(median "$work/native-windowed" 2)" \
  -v ft="$(median "$work/native-full-screen" 2)" -v x="$(median "$work/x11-windowed" 2)" 'BEGIN {
    printf "\nthe quib client / the minimal client: windowed %.2fx, full screen %.2fx (goal 1.5x)\n", q / m, f / m
    printf "the quib total on Wayland / on X11: windowed %.2fx, full screen %.2fx (goal 1.2x)\n", qt / x, ft / x
  }'
