#!/usr/bin/env bash
# The X server killed under the demo at ten moments: five spread over its set-up
# (counted from the start) and five over its first frames (counted by the frames it
# captured). Every run ends within 2 s of the kill with status 0 or 1 (or 2, with the
# one line that says there is no display, when the server went before it was
# reached), never by a signal; Xlib's default handlers never speak (they would exit from inside Xlib); and
# an end with status 1 says why, with the set-up's or the flip's message. Then the
# same of a server that goes at one request: the window's MapWindow, after which SDL
# waits for the window to show.
# labels: end-to-end window slow
#   $1: the quib executable  $2: the source tree
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb

# kill_at NAME WHEN: WHEN is "Nms" after the start or "frame N" captured.
kill_at() {
  local name=$1 when=$2 frames=$work/$1.frames before=$failures
  mkdir "$frames"
  start_x
  # SDL on X11 only: with the server gone before it connected, SDL would otherwise
  # choose its invisible offscreen driver and the demo would run its 600 frames.
  SDL_VIDEODRIVER=x11 QUIB_ESCAPE_AFTER=600 QUIB_CAPTURE=$frames QUIB_CAPTURE_FRAMES=1-40 "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  case "$when" in
    *ms) sleep "$(awk -v ms="${when%ms}" 'BEGIN { print ms / 1000 }')" ;;
    frame*)
      local file
      file=$frames/$(printf '%06d' "${when#frame }").png
      poll 10 or_ended "$quib_pid" test -e "$file"
      [ -e "$file" ] || fail "$name: no $file within 10 s"
      ;;
  esac
  # SIGTERM: the server drops every client at once as if it crashed, and takes its
  # lock file with it; one killed outright leaves the lock behind, and two servers
  # starting at once for other tests can then both take its display number.
  kill -TERM "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  end_quib "$name" 2 "the X server went" || sed 's/^/  | /' "$work/$name.err"
  judge "$name" "$before"
}

# judge NAME FAILURES: how the run ended ($ended), held to what a lost server allows;
# FAILURES is the count before it.
judge() {
  local name=$1 before=$2 code=$ended
  if [ "$code" -eq 2 ]; then
    # Its last line; the first may say the connection went in the middle of set-up.
    [[ "$(tail -1 "$work/$name.err")" == "quib: no display at DISPLAY="*"; --headless runs without a window" ]] ||
      fail "$name: exit 2 without the no-display line"
  else
    [ "$code" -le 1 ] || fail "$name: exit $code"
  fi
  if grep -E "X Error of failed request|XIO: |\[xcb\]" "$work/$name.err" >/dev/null; then
    fail "$name: Xlib spoke: $(grep -E "X Error|XIO|xcb" "$work/$name.err" | head -2)"
  fi
  if [ "$code" -eq 1 ] && ! grep -q "^Error Handler: " "$work/$name.err"; then
    fail "$name: status 1 without the set-up's or the flip's message"
  fi
  [ "$failures" -eq "$before" ] && echo "ok: $name (exit $code)"
  [ "$failures" -eq "$before" ] || sed 's/^/  | /' "$work/$name.err"
}

# cut_at NAME OPCODE: the demo on a display that passes its requests on to Xvfb's and
# drops its connections, as a server that went, at its first request of OPCODE.
cut_at() {
  local name=$1 before=$failures real fake
  start_x
  real=${DISPLAY#:}
  fake=$((real + 700))  # a number no other server takes
  python3 "$(dirname "${BASH_SOURCE[0]}")/lib/x_cut.py" "$real" "$fake" "$2" 2>"$work/$name.cut" &
  cut_pid=$!
  poll 20 test -S "/tmp/.X11-unix/X$fake" || fail "$name: the display :$fake did not open: $(cat "$work/$name.cut")"
  DISPLAY=:$fake SDL_VIDEODRIVER=x11 QUIB_ESCAPE_AFTER=600 "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  wait_ended "$cut_pid" 60 || fail "$name: no request $2 in 60 s"
  cut_pid=
  end_quib "$name" 10 "the X server went" || sed 's/^/  | /' "$work/$name.err"
  judge "$name" "$before"
  kill -TERM "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}
cut_pid=
before_end() { [ -n "$cut_pid" ] && kill "$cut_pid" 2>/dev/null; }

for ms in 0 30 60 100 160; do kill_at "setup-${ms}ms" "${ms}ms"; done
for frame in 1 2 5 10 30; do kill_at "frame-$frame" "frame $frame"; done
cut_at map-window 8

exit "$status"
