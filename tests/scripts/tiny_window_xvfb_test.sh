#!/usr/bin/env bash
# A window made too small for a row of the picture (1 pixel wide) or for more than
# one pixel of it, on each way of presenting: the demo runs on through it, flipping
# and capturing, shows the picture again once the window grows back to 640x480 (a
# frame it captured, exactly), and ends with status 0 on SIGTERM. No window manager,
# so that xdotool sizes the window as asked.
# labels: end-to-end window pixels
#   $1: the quib executable  $2: the source tree
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
# shellcheck source=lib/pictures.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/pictures.sh"
skip_without_xvfb
need xdotool xdotool
need xwininfo x11-utils
need import convert compare imagemagick

# Mesa's llvmpipe draws with a thread per core otherwise.
export LP_NUM_THREADS=2

start_x 1280x1024

frames() { ls "$1" | wc -l; }

# row PRESENT WxH: the demo shrunk to WxH and grown back.
row() {
  local present=$1 size=$2 name="$1-$2" before=$failures
  local capdir=$work/$name
  mkdir -p "$capdir"
  env QUIB_VIDEO=window QUIB_WINDOWED=1 QUIB_PRESENT="$present" QUIB_REFRESH=30 QUIB_CAPTURE="$capdir" \
    "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  local wid
  wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^Quib Is Best$' | head -1)
  if [ -z "$wid" ]; then
    fail "$name: no window appeared: $(cat "$work/$name.err")"
    kill -KILL "$quib_pid"; wait "$quib_pid" 2>/dev/null; quib_pid=
    return
  fi
  # The path asked for, not another one fallen back to.
  grep -q "^quib: present .*, but " "$work/$name.err" && fail "$name: $(grep '^quib: present' "$work/$name.err")"

  xdotool windowmove "$wid" 0 0 windowsize "$wid" "${size%x*}" "${size#*x}"
  poll 10 sized "$wid" "$size" || fail "$name: the window did not become $size"
  # Thirty flips more while it is that small.
  local wanted=$(($(frames "$capdir") + 30))
  poll 10 or_ended "$quib_pid" captured "$capdir" "$wanted"
  if gone "$quib_pid"; then
    fail "$name: the demo ended at $size: $(cat "$work/$name.err")"
    wait "$quib_pid" 2>/dev/null; quib_pid=
    return
  fi
  [ "$(frames "$capdir")" -ge "$wanted" ] || fail "$name: the demo stopped flipping at $size"

  xdotool windowsize "$wid" 640 480
  poll 10 sized "$wid" 640x480 || fail "$name: the window did not grow back to 640x480"
  sleep 0.3
  kill -STOP "$quib_pid"
  sleep 0.3  # for the X server to finish what the demo sent
  shoot "$name" "$capdir" "$wid"
  kill -CONT "$quib_pid"
  check_picture "$name" "$work/$name.png" 0 0 1 "$capdir"

  kill -TERM "$quib_pid"
  local code=0
  timeout 30 tail --pid="$quib_pid" -f /dev/null || { fail "$name: still running 30 s after SIGTERM"; kill -KILL "$quib_pid"; }
  wait "$quib_pid" || code=$?
  quib_pid=
  [ "$code" -eq 0 ] || fail "$name: exit $code: $(cat "$work/$name.err")"
  grep -q "failed" "$work/$name.err" && fail "$name: $(grep failed "$work/$name.err")"
  [ "$failures" -eq "$before" ] && echo "ok: $name: ran on at $size and shows the picture again at 640x480"
}

for present in gpu surface; do
  for size in 1x300 300x1 1x1 2x300; do
    row "$present" "$size"
  done
done

exit "$status"
