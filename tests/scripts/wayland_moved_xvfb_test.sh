#!/usr/bin/env bash
# The window on a Wayland desktop can be moved and resized as any other: Debian's
# weston (its x11 back end nested in Xvfb, pixman renderer) at output scales 1 and 2,
# with libdecor's cairo plugin drawing the title bar, as a desktop installed with
# Recommends has it; SDL's window and quib's own output (QUIB_VIDEO=wayland) alike.
# Two ways to a window: --window at the start, and Alt+Enter from full screen. Each
# time the captured 2x picture is found in a screenshot of weston's output with a
# title bar wholly on the screen above it; then the pointer drags that title bar
# (xdotool on weston's X window, the button held until the window asked weston for
# the move) and the picture is found again moved by exactly the drag. (Out of a
# first full screen quib's own output makes its window anew, which weston places at
# random by its surface, not its frame: the title bar may start cut by the screen's
# top edge, and is pressed on the rows shown.) Last the
# window's bottom right corner is dragged in to a 720x540 pixel window: the picture
# is found whole at 1x there, as the auto scale makes it, centred between black bars.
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
# captured around it at $multiple x (2 unless set; at X, Y when given), with a
# decoration at least 10 points tall wholly on the screen above it; sets x, y and bar
# (its height in pixels), or says what was seen instead in $seen.
multiple=2
shown() {
  local name=$1 scale=$2 frames top
  shoot "$name" "$work/$name" "$output"
  mapfile -t frames < <(seq "$shot_after" -1 "$((shot_before > 3 ? shot_before - 3 : 1))" |
    xargs -I{} printf '%s/%06d.png\n' "$work/$name" {})
  if ! read -r x y _ _ < <(python3 "$lib/find_picture.py" "$work/$name.png" "$multiple" "${frames[@]}" 2>/dev/null); then
    seen="no captured frame shown whole at ${multiple}x"
    return 1
  fi
  read -r bar top < <(python3 "$lib/title_bar.py" "$work/$name.png" "$x" "$y" $((640 * multiple)))
  seen="the picture at ($x, $y), $bar rows drawn above it$([ "$top" = 1 ] || echo ', up to the edge of the screen')"
  [ $# -lt 4 ] || [ "$x $y" = "$3 $4" ] || return 1
  [ "$top" = 1 ] && [ "$bar" -ge $((10 * scale)) ] && return 0
  # (A new toplevel is placed by weston's desktop shell at random by its surface's
  # size, not its window geometry's: the title bar above may run off the screen.)
  [ "$cut_ok" = 1 ] && [ "$top" = 0 ] && [ "$bar" -ge 4 ]
}
cut_ok=0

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

# drag NAME X Y DX DY WHAT: the button pressed at (X, Y) until the window asked
# weston to WHAT (move or resize), the pointer taken by (DX, DY) in four steps and the
# button let go; fails NAME when no such request came within 30 s. weston takes a
# resize only while the button is down, and reads the pointer and the client apart: a
# busy weston could see the button let go before the request. So a resize waits for
# the configure that says the window is being resized, which weston sends as the grab
# starts.
drag() {
  local name=$1 from_x=$2 from_y=$3 dx=$4 dy=$5 what=$6 step asks resizing
  asks=$(grep -cE "xdg_toplevel@[0-9]+\.$what\(" "$work/$name.err")
  resizing=$(grep -cE 'xdg_toplevel@[0-9]+\.configure\(.*array\[8\]' "$work/$name.err")
  xdotool mousemove "$from_x" "$from_y" mousedown 1
  if ! asked "$name" "xdg_toplevel@[0-9]+\.$what\(" $((asks + 1)); then
    xdotool mouseup 1
    fail "$name: a press at ($from_x, $from_y) asked weston for no $what in 30 s"
    return 1
  fi
  if [ "$what" = resize ] && ! asked "$name" 'xdg_toplevel@[0-9]+\.configure\(.*array\[8\]' $((resizing + 1)); then
    xdotool mouseup 1
    fail "$name: weston started no resize in 30 s of the window asking for one"
    return 1
  fi
  for step in 1 2 3 4; do
    xdotool mousemove $((from_x + dx * step / 4)) $((from_y + dy * step / 4))
  done
  xdotool mouseup 1
}

# distance A B: how far apart the two numbers are.
distance() { echo $(($1 > $2 ? $1 - $2 : $2 - $1)); }

# check NAME SCALE WINDOWED VIDEO: the demo starts on the output VIDEO (windowed or
# full screen, then Alt+Enter), its window is found decorated, dragged by its title
# bar and found again where the drag took it, then made smaller by its corner.
check() {
  local name=$1 scale=$2 windowed=$3 video=$4
  mkdir -p "$work/$name"
  env -u DISPLAY WAYLAND_DISPLAY="quib-$scale" WAYLAND_DEBUG=client QUIB_VIDEO="$video" QUIB_WINDOWED="$windowed" \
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
  # Out of a first full screen, quib's own output makes its window anew.
  [ "$video" = wayland ] && [ "$windowed" = 0 ] && cut_ok=1
  if ! located "$name" "$scale"; then
    cut_ok=0
    fail "$name: no decorated window: $seen"
    stop_quib
    return
  fi
  cut_ok=0
  echo "ok: $name: $seen"

  # A drag that takes the picture to (80 or 120, 64 or 100), whichever is farther
  # (even, so whole points at scale 2): the window's bottom right corner is on the
  # output there, for the resize after.
  local to_x=80 to_y=64
  [ "$(distance "$x" 80)" -ge "$(distance "$x" 120)" ] || to_x=120
  [ "$(distance "$y" 64)" -ge "$(distance "$y" 100)" ] || to_y=100
  local dx=$((to_x - x)) dy=$((to_y - y))
  if ! drag "$name" "$((x + 200))" "$((y - bar / 2))" "$dx" "$dy" move; then
    stop_quib
    return
  fi
  if located "$name" "$scale" "$to_x" "$to_y"; then
    echo "ok: $name: dragged by ($dx, $dy), the picture is at ($x, $y)"
  else
    fail "$name: dragged by ($dx, $dy), not at ($to_x, $to_y): $seen"
    stop_quib
    return
  fi

  # The bottom right corner, just outside the picture, in by (560, 420) pixels: a
  # 720x540 window, where the auto scale shows the picture whole at 1x.
  if drag "$name" $((x + 1280 + 3 * scale)) $((y + 960 + 3 * scale)) -560 -420 resize; then
    multiple=1
    if located "$name" "$scale"; then
      local left top right bottom
      read -r left top right bottom < <(python3 "$lib/black_bars.py" "$work/$name.png" "$x" "$y" 640 480)
      local across=$((left + 640 + right)) down=$((top + 480 + bottom))
      if [ $((left - right)) -ge -1 ] && [ $((left - right)) -le 1 ] && [ $((top - bottom)) -ge -1 ] &&
        [ $((top - bottom)) -le 1 ] && [ "$across" = 720 ] && [ "$down" = 540 ]; then
        echo "ok: $name: resized to ${across}x${down}, the picture whole at 1x, bars $left, $top, $right, $bottom"
      else
        fail "$name: resized: the picture at ($x, $y) in a ${across}x${down} window, bars $left, $top, $right, $bottom"
      fi
    else
      fail "$name: resized by (-560, -420): $seen"
    fi
    multiple=2
  fi
  stop_quib
}

for scale in 1 2; do
  start_weston "quib-$scale" --backend=x11-backend.so --use-pixman --scale="$scale" \
    --width=$((1440 / scale)) --height=$((1080 / scale))
  poll 10 output_window || { fail "scale $scale: weston's output window did not appear"; stop_weston; continue; }
  for video in window wayland; do
    [ "$video" = wayland ] && [ ! -f "$(dirname "$quib")/quib-wayland.so" ] && continue
    check "window-$scale-$video" "$scale" 1 "$video"
    check "alt-enter-$scale-$video" "$scale" 0 "$video"
  done
  stop_weston
done

exit "$status"
