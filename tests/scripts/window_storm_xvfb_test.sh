#!/usr/bin/env bash
# The demo's window unmapped, mapped again and switched in and out of full screen as
# fast as xdotool and wmctrl can, under openbox (a reparenting window manager). The server refuses some of
# the requests made on the way (openbox's frame gone, say: BadWindow for
# X_TranslateCoords, about one storm in three); none of that ends the demo from
# inside Xlib: it runs through the storm, and a SIGTERM after it ends it with status 0.
# labels: end-to-end window slow
#   $1: the quib executable  $2: the source tree
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xdotool xdotool
need xprop x11-utils
need openbox openbox
need wmctrl wmctrl

start_x
start_wm

# storm NAME VAR=VALUE...: the demo with those settings under a storm of 150 rounds.
storm() {
  local name=$1 before=$failures
  shift
  env "$@" "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  local wid
  wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^Quib Is Best$' | head -1)
  [ -n "$wid" ] || fail "$name: no window"
  for _ in $(seq 150); do
    [ -n "$wid" ] && kill -0 "$quib_pid" 2>/dev/null || break
    xdotool windowunmap "$wid" windowmap "$wid" 2>/dev/null
    wmctrl -i -r "$wid" -b toggle,fullscreen
    wmctrl -i -r "$wid" -b toggle,maximized_vert,maximized_horz
  done
  # What the storm asked is still being answered (seconds, in a sanitizer build on a
  # loaded machine), and a SIGTERM not taken within 1 s ends the demo by the signal:
  # F9, sent after the storm, is read after it, and its line says the demo is through.
  if [ -n "$wid" ] && kill -0 "$quib_pid" 2>/dev/null; then
    xdotool key --window "$wid" F9 2>/dev/null
    wait_line "$name" '^quib: scale ' 1 120
  fi
  kill -TERM "$quib_pid" 2>/dev/null
  local code=0
  timeout 30 tail --pid="$quib_pid" -f /dev/null || { fail "$name: still running 30 s on"; kill -KILL "$quib_pid"; }
  wait "$quib_pid" || code=$?
  quib_pid=
  [ "$code" -eq 0 ] || fail "$name: exit $code"
  if grep -q "X Error of failed request" "$work/$name.err"; then
    fail "$name: Xlib's default handler: $(grep -A1 "X Error" "$work/$name.err" | tr '\n' ' ')"
  fi
  grep -q "^quib: the X server refused a request" "$work/$name.err" && echo "  $name: $(grep "refused" "$work/$name.err")"
  [ "$failures" -eq "$before" ] && echo "ok: $name"
}

storm windowed QUIB_WINDOWED=1
storm full-screen

exit "$status"
