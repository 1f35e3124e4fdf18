#!/usr/bin/env bash
# The SDL2 window is a module loaded when a window is first opened: a headless run
# maps no SDL library at all (read from its /proc/PID/maps while it runs), while a run
# in a window on an Xvfb screen maps the module and SDL2 and shows its frames.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb

# maps_of NAME VAR=VALUE...: runs the demo paced at 60 Hz for 240 flips and copies its
# memory map once it has drawn 30 frames (into $work/NAME.maps); then lets it end.
maps_of() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  env QUIB_REFRESH=60 QUIB_ESCAPE_AFTER=240 QUIB_CAPTURE="$work/$name" "$@" "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  poll 30 captured "$work/$name" 30
  cp "/proc/$quib_pid/maps" "$work/$name.maps" 2>/dev/null || fail "$name: no memory map to read"
  wait "$quib_pid"
  local code=$?
  quib_pid=
  [ "$code" -eq 0 ] || { fail "$name: exit code $code"; cat "$work/$name.err"; }
  [ "$(ls "$work/$name" | wc -l)" -eq 240 ] || fail "$name: $(ls "$work/$name" | wc -l) frames, not 240"
}

start_x

maps_of headless QUIB_VIDEO=headless
if grep -qi 'sdl' "$work/headless.maps"; then
  fail "a headless run maps SDL: $(grep -i sdl "$work/headless.maps" | awk '{print $NF}' | sort -u | tr '\n' ' ')"
else
  echo "ok: a headless run maps no SDL library ($(awk '$NF ~ /\.so/ {print $NF}' "$work/headless.maps" | sort -u | wc -l) libraries in all)"
fi
grep -q 'quib-window\.so' "$work/headless.maps" && fail "a headless run maps the window module"

maps_of window QUIB_VIDEO=window
for library in 'quib-window\.so' 'libSDL2'; do
  grep -q "$library" "$work/window.maps" || fail "a run in a window does not map $library"
done
# Asked for a window, it says only how it presents (chosen for it: QUIB_PRESENT is auto).
grep -q "^quib: present " "$work/window.err" || fail "the window run did not present: $(cat "$work/window.err")"
grep -q "video output" "$work/window.err" && fail "a window asked for is announced: $(cat "$work/window.err")"
[ "$status" -eq 0 ] && echo "ok: a run in a window loads the module and SDL2 and draws its 240 frames"

exit $status
