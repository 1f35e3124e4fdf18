#!/usr/bin/env bash
# SDL's window on a Wayland desktop can be moved as any other: Debian's weston (its
# x11 back end nested in Xvfb, pixman renderer) at output scales 1 and 2, with
# libdecor's cairo plugin drawing the title bar, as a desktop installed with
# Recommends has it. Two ways to a window: --window at the start, and Alt+Enter from
# full screen. Each time the captured 2x picture is found in a screenshot of weston's
# output with a title bar wholly on the screen above it; then the pointer drags that
# title bar (xdotool on weston's X window, the button held until the window asked
# weston for the move) and the picture is found again moved by the drag.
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
need xwininfo x11-utils
need xdotool xdotool
for tool in import convert; do need "$tool" imagemagick; done
plugins=${LIBDECOR_PLUGIN_DIR:-/usr/lib/$(gcc -print-multiarch 2>/dev/null)/libdecor/plugins-1}
[ -f "$plugins/libdecor-cairo.so" ] || skip "no libdecor-cairo.so in $plugins (libdecor-0-plugin-1-cairo)"
# shellcheck source=lib/weston.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/weston.sh"
lib=$(dirname "${BASH_SOURCE[0]}")/lib

start_x 1600x1200

# captured_or_ended DIR N: the demo has captured N frames into DIR, or has ended.
captured_or_ended() {
  captured "$1" "$2" || gone "$quib_pid"
}

# shown NAME SCALE [X Y]: a screenshot of weston's output shows one of the frames
# captured around it at 2x (at X, Y when given), with a decoration at least 10 points
# tall wholly on the screen above it; sets x, y and bar (its height in pixels), or
# says what was seen instead in $seen.
shown() {
  local name=$1 scale=$2 frames top
  shoot "$name" "$work/$name" "$output"
  mapfile -t frames < <(seq "$shot_after" -1 "$((shot_before > 3 ? shot_before - 3 : 1))" |
    xargs -I{} printf '%s/%06d.png\n' "$work/$name" {})
  if ! read -r x y _ _ < <(python3 "$lib/find_picture.py" "$work/$name.png" 2 "${frames[@]}" 2>/dev/null); then
    seen="no captured frame shown whole at 2x"
    return 1
  fi
  read -r bar top < <(python3 "$lib/title_bar.py" "$work/$name.png" "$x" "$y" 1280)
  seen="the picture at ($x, $y), $bar rows drawn above it$([ "$top" = 1 ] || echo ', up to the edge of the screen')"
  [ $# -lt 4 ] || [ "$x $y" = "$3 $4" ] || return 1
  [ "$top" = 1 ] && [ "$bar" -ge $((10 * scale)) ]
}

# still NAME SCALE [X Y]: shown, once the demo has run on to one more captured frame
# (5 s at most) and been stopped (SIGSTOP), so that what weston shows stays one
# captured frame and the decorations are as the window last drew them.
still() {
  local before
  before=$(ls "$work/$1" | wc -l)
  kill -CONT "$quib_pid"
  poll 5 captured_or_ended "$work/$1" $((before + 1))
  kill -STOP "$quib_pid"
  shown "$@"
}

# located NAME SCALE [X Y]: until still holds (30 s); then the demo goes on. The
# pointer rests on the output's last pixel, where weston draws no cursor over the
# picture (a busy one over a window whose client stopped answering).
located() {
  xdotool mousemove 1439 1079
  poll 30 still "$@"
  local found=$?
  kill -CONT "$quib_pid"
  return "$found"
}

# asked NAME PATTERN [COUNT]: the client's protocol log has COUNT (1) requests
# matching PATTERN, within 30 s.
asked() {
  poll 30 has_line "$work/$1.err" "$2" "${3:-1}"
}

# windowed_again NAME: the client asked to leave full screen, or made a second
# toplevel: a window of its own in place of the full-screen one.
windowed_again() {
  has_line "$work/$1.err" 'xdg_toplevel@[0-9]+\.unset_fullscreen' ||
    has_line "$work/$1.err" 'xdg_surface@[0-9]+\.get_toplevel' 2
}

# stop_quib: the demo ended, whatever it is doing.
stop_quib() {
  kill -KILL "$quib_pid" 2>/dev/null
  wait "$quib_pid" 2>/dev/null
  quib_pid=
}

# check NAME SCALE WINDOWED: the demo starts (windowed or full screen, then
# Alt+Enter), its window is found decorated, dragged by its title bar and found again
# where the drag took it.
check() {
  local name=$1 scale=$2 windowed=$3
  mkdir -p "$work/$name"
  env -u DISPLAY WAYLAND_DISPLAY="quib-$scale" WAYLAND_DEBUG=client QUIB_VIDEO=window QUIB_WINDOWED="$windowed" \
    QUIB_REFRESH=4 QUIB_CAPTURE="$work/$name" "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  if ! poll 60 captured_or_ended "$work/$name" 3 || gone "$quib_pid"; then
    fail "$name: no frames shown in 60 s: $(grep -v '^\[' "$work/$name.err")"
    stop_quib
    return
  fi
  # The pointer off the output and back: weston follows it only once it has come
  # into its X window, and that window takes the keys there.
  xdotool mousemove 1590 1190 mousemove 720 540
  if [ "$windowed" = 0 ]; then
    xdotool key alt+Return
    # Out of full screen, and frames shown since.
    poll 30 windowed_again "$name" || fail "$name: Alt+Enter did not leave full screen in 30 s"
    local before
    before=$(ls "$work/$name" | wc -l)
    poll 30 captured_or_ended "$work/$name" $((before + 3))
  fi
  if ! located "$name" "$scale"; then
    fail "$name: no decorated window: $seen"
    stop_quib
    return
  fi
  echo "ok: $name: the picture at ($x, $y) under a title bar $bar pixels tall"

  # A drag that keeps the picture on the output: 40 pixels across and 30 down or
  # up, whichever way there is room (even, so whole points at scale 2).
  local from_x=$((x + 200)) from_y=$((y - bar / 2)) dx=40 dy=30
  [ $((x + 1280 + dx)) -le 1440 ] || dx=-40
  [ $((y + 960 + dy)) -le 1080 ] || dy=-30
  local to_x=$((x + dx)) to_y=$((y + dy))
  xdotool mousemove "$from_x" "$from_y" mousedown 1
  if asked "$name" 'xdg_toplevel@[0-9]+\.move\('; then
    for step in 1 2 3 4; do
      xdotool mousemove $((from_x + dx * step / 4)) $((from_y + dy * step / 4))
    done
    xdotool mouseup 1
    if located "$name" "$scale" "$to_x" "$to_y"; then
      echo "ok: $name: dragged by ($dx, $dy), the picture is at ($x, $y)"
    else
      fail "$name: dragged by ($dx, $dy) from ($from_x, $from_y), not at ($to_x, $to_y): $seen"
    fi
  else
    xdotool mouseup 1
    fail "$name: a press on the title bar at ($from_x, $from_y) asked weston for no move in 30 s"
  fi
  stop_quib
}

for scale in 1 2; do
  start_weston "quib-$scale" --backend=x11-backend.so --use-pixman --scale="$scale" \
    --width=$((1440 / scale)) --height=$((1080 / scale))
  poll 10 output_window || { fail "scale $scale: weston's output window did not appear"; stop_weston; continue; }
  check "window-$scale" "$scale" 1
  check "alt-enter-$scale" "$scale" 0
  stop_weston
done

exit "$status"
