#!/usr/bin/env bash
# Windows that go away and keys that end the run at once, in a real window on an
# Xvfb screen, with openbox and with no window manager: F12 pressed in the same
# pump as Escape writes its file before the run ends, and a window another client
# destroys (xdotool windowclose) ends the run as a close request does, status 0,
# with nothing said about requests on the window that is gone.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
# Mesa's llvmpipe draws with a thread per core otherwise.
export LP_NUM_THREADS=2

for tool in xdotool openbox xprop; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (.ci/run installs it)"; exit 1; }
done

# Each row: NAME WM PRESENT KEYS ACTION SHOTS
#   WM      none or openbox
#   PRESENT QUIB_PRESENT (gpu: SDL makes the window anew for OpenGL, which is no
#           other client's doing; a window destroyed under Mesa's llvmpipe crashes it
#           in glXSwapBuffers, so no row destroys one there)
#   KEYS    pressed at once (xdotool key --delay 0), or - for none
#   ACTION  what follows the keys: none, or destroy (another client destroys the window)
#   SHOTS   the screenshots the run must leave
# (The rows without a window manager come first: openbox, once started, stays.)
rows=(
  "f12-escape            none     surface  F12+Escape         none     1"
  "paused-f12-escape     none     surface  Pause+F12+Escape   none     1"
  "destroyed             none     surface  -                  destroy  0"
  "destroyed-paused      none     surface  Pause              destroy  0"
  "f12-escape-gpu        none     gpu      F12+Escape         none     1"
  "f12-escape-openbox    openbox  surface  F12+Escape         none     1"
  "destroyed-openbox     openbox  surface  -                  destroy  0"
)

start_x

for row in "${rows[@]}"; do
  read -r name wm present keys action shots <<<"$row"
  before=$failures
  [ "$wm" = openbox ] && [ -z "$wm_pid" ] && start_wm
  [ "$wm" = none ] && [ -n "$wm_pid" ] && { fail "$name: a row without a window manager after openbox"; continue; }
  mkdir -p "$work/$name/pictures" "$work/$name/home"
  XDG_PICTURES_DIR="$work/$name/pictures" HOME="$work/$name/home" QUIB_VIDEO=window QUIB_WINDOWED=1 QUIB_PRESENT=$present \
    "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  # The window is found once the demo has drawn into it: the one it keeps.
  for _ in $(seq 600); do
    grep -qs "^quib: present " "$work/$name.err" && break
    sleep 0.05
  done
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quib Is Best$' | head -1)
  if [ -z "$wid" ]; then
    fail "$name: no window appeared"
  else
    xdotool windowfocus --sync "$wid" 2>/dev/null
    sleep 0.3  # a few frames on screen
    # shellcheck disable=SC2086
    [ "$keys" != - ] && xdotool key --delay 0 --window "$wid" ${keys//+/ }
    if [ "$action" = destroy ]; then
      sleep 0.3
      xdotool windowclose "$wid" || fail "$name: xdotool could not destroy window $wid"
    fi
  fi
  code=
  for _ in $(seq 100); do
    kill -0 "$quib_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$quib_pid" 2>/dev/null; then
    fail "$name: still running 5 s on"
    kill -KILL "$quib_pid"
  fi
  wait "$quib_pid"
  code=$?
  quib_pid=
  [ "$code" -eq 0 ] || fail "$name: exit $code, wanted 0"
  written=$(find "$work/$name/pictures" -name '*.png' | wc -l)
  [ "$written" -eq "$shots" ] || fail "$name: $written screenshots, wanted $shots"
  said=$(grep -c "^quib: screenshot of frame [0-9]*: " "$work/$name.err")
  [ "$said" -eq "$shots" ] || fail "$name: $said screenshot lines, wanted $shots"
  grep -q "refused a request" "$work/$name.err" && fail "$name: $(grep "refused a request" "$work/$name.err")"
  if [ "$failures" -eq "$before" ]; then echo "ok: $name"; else sed 's/^/  | /' "$work/$name.err"; fi
done

exit "$status"
