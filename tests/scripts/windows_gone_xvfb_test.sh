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

need xdotool xdotool
need openbox openbox
need xprop x11-utils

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
  mkdir -p "$work/$name/pictures" "$work/$name/home" "$work/$name/frames"
  # The first frame captured says the demo has drawn into its window: the one it
  # keeps (the gpu path makes the window anew before that).
  XDG_PICTURES_DIR="$work/$name/pictures" HOME="$work/$name/home" QUIB_VIDEO=window QUIB_WINDOWED=1 QUIB_PRESENT=$present \
    QUIB_CAPTURE="$work/$name/frames" QUIB_CAPTURE_FRAMES=1 "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  poll 30 has_file "$work/$name/frames/000001.png" || fail "$name: no frame drawn in 30 s"
  if ! wait_window '^Quib Is Best$'; then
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
  end_quib "$name" 5
  [ "$ended" -eq 0 ] || fail "$name: exit $ended, wanted 0"
  written=$(find "$work/$name/pictures" -name '*.png' | wc -l)
  [ "$written" -eq "$shots" ] || fail "$name: $written screenshots, wanted $shots"
  said=$(grep -c "^quib: screenshot of frame [0-9]*: " "$work/$name.err")
  [ "$said" -eq "$shots" ] || fail "$name: $said screenshot lines, wanted $shots"
  grep -q "refused a request" "$work/$name.err" && fail "$name: $(grep "refused a request" "$work/$name.err")"
  if [ "$failures" -eq "$before" ]; then echo "ok: $name"; else sed 's/^/  | /' "$work/$name.err"; fi
done

exit "$status"
