#!/usr/bin/env bash
# The window on a Wayland desktop: Debian's weston, its x11 back end nested in Xvfb
# (which gives it a seat) and its pixman renderer, with DISPLAY unset so that only
# Wayland can serve. At output scale 1 (1440x1080 points) and 2 (720x540 points, the
# same 1440x1080 pixels) the demo is shown full screen and in a window, and
# screenshots of weston's output are compared with the frames it captured: full
# screen, the whole picture at 2x, centred at (80, 60); in a window, a 1280x960
# window at 2x wherever weston put it, at either scale, found inside whatever a
# decoration plugin draws around it. Each is shown once with the plugins libdecor
# finds (the cairo one on a desktop installed with Recommends) and once with none
# (an empty LIBDECOR_PLUGIN_DIR). The line that says how it
# presents gives the real reason the window has no surface, and the window's app id
# is the desktop entry's. Each is shown twice more through quib's own Wayland output
# (QUIB_VIDEO=wayland: wl_shm buffers, and libdecor's frame, as weston draws no
# decorations), with the plugins and without: a title bar above the window with the
# cairo plugin, weston's green without; its process maps no GL or Mesa library. Then
# weston's headless back end, which has no seat (SDL 2.26's Wayland driver crashes
# in SDL_Init there): --window is refused with status 2, and
# a run that asked for nothing takes quib's own output and runs; neither is killed.
# The demo runs at 4 Hz and is stopped (SIGSTOP) for each screenshot.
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
for tool in import convert compare; do need "$tool" imagemagick; done
# shellcheck source=lib/weston.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/weston.sh"

start_x 1600x1200

# captured_or_ended DIR N: the demo has captured N frames into DIR, or has ended.
captured_or_ended() {
  captured "$1" "$2" || gone "$quib_pid"
}

# show SOCKET NAME WINDOWED VIDEO: the demo on weston's socket through the VIDEO
# output until it captured a few frames, then stopped for a screenshot of the
# output into $work/NAME.png; what it maps is left in $work/NAME.maps.
show() {
  local socket=$1 name=$2 windowed=$3 video=$4 capdir=$work/$2
  mkdir -p "$capdir"
  env -u DISPLAY ${plugin_dir:+LIBDECOR_PLUGIN_DIR="$plugin_dir"} WAYLAND_DISPLAY="$socket" QUIB_VIDEO="$video" \
    QUIB_WINDOWED="$windowed" QUIB_REFRESH=4 QUIB_CAPTURE="$capdir" "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  # Once it shows, the pointer moves over the middle of the output, which the window
  # covers whatever its place: the demo hides it there.
  poll 30 captured_or_ended "$capdir" 2 && xdotool mousemove 700 520 mousemove 720 540
  poll 30 captured_or_ended "$capdir" 8
  kill -STOP "$quib_pid" 2>/dev/null
  cp "/proc/$quib_pid/maps" "$work/$name.maps" 2>/dev/null
  sleep 0.5  # for weston to show the last buffer
  shoot "$name" "$capdir" "$output"
  kill -KILL "$quib_pid" 2>/dev/null
  wait "$quib_pid" 2>/dev/null
  quib_pid=
  [ "$shot_after" -ge 8 ] || fail "$name: only $shot_after frames shown: $(cat "$work/$name.err")"
}

# said NAME VIDEO: SDL's present line names Wayland's real reason, and no line ends
# empty; quib's own output maps no GL or Mesa library.
said() {
  local name=$1 line
  if [ "$2" = wayland ]; then
    if grep -E 'lib(GL|EGL|GLX|GLdispatch|gbm|glapi|vulkan)|mesa|/dri/' "$work/$name.maps" >"$work/$name.gl"; then
      fail "$name: the native output maps GL: $(awk '{print $6}' "$work/$name.gl" | sort -u | tr '\n' ' ')"
    else
      echo "ok: $name: $(awk '$6 ~ /\.so/ {print $6}' "$work/$name.maps" | sort -u | wc -l) libraries mapped, no GL or Mesa"
    fi
    return
  fi
  line=$(grep '^quib: present' "$work/$name.err")
  echo "  $name: $line"
  grep -q "the window has no surface (SDL's wayland video driver gives a window surface only through a renderer)" \
    <<<"$line" || fail "$name: the present line does not say why the window has no surface"
  grep -q 'failed: *$' "$work/$name.err" && fail "$name: an empty reason: $(grep 'failed: *$' "$work/$name.err")"
}

# check_window NAME: the window's content, wherever weston put it and whatever a
# decoration plugin drew around it (a title bar, borders, a shadow), is one of the
# frames captured around the shot at 2x, 1280x960 pixels: no letterbox of its own.
check_window() {
  local name=$1 x y frame edges frames
  mapfile -t frames < <(seq "$shot_after" -1 "$((shot_before > 3 ? shot_before - 3 : 1))" |
    xargs -I{} printf '%s/%06d.png\n' "$work/$name" {})
  if ! read -r x y frame edges < <(python3 "$(dirname "${BASH_SOURCE[0]}")/lib/find_picture.py" \
    "$work/$name.png" 2 "${frames[@]}" 2>>"$work/$name.find"); then
    fail "$name: no captured frame is shown whole at 2x: $(cat "$work/$name.find")"
    return 1
  fi
  [ "$edges" -eq 0 ] || fail "$name: $edges of the lines around the picture at ($x, $y) are black: a larger window"
  convert "$work/$name.png" -crop "1280x960+$x+$y" +repage "$work/window-$name.png"
  check_picture "$name" "$work/window-$name.png" 0 0 2 "$work/$name"
  found_x=$x found_y=$y
}

# above_window NAME WANT: the middle of the line 8 pixels above the picture check_window
# found is weston's background (WANT=bare) or a decoration drawn over it (decorated).
# weston places a new window at random within the output, so a bare window may touch its
# top: then the column 8 pixels beside the picture, on the side with room, is looked at
# (a frame's border would be drawn there too). A decorated window's title bar is part of
# its geometry and so always on screen above it.
above_window() {
  local pixel at
  if [ "$found_y" -ge 8 ]; then
    at="$((found_x + 640)),$((found_y - 8))"
  elif [ "$2" = bare ]; then
    local width
    width=$(identify -format %w "$work/$1.png")
    [ "$found_x" -ge 8 ] || [ $((width - found_x - 1280)) -ge 8 ] ||
      { fail "$1: the picture fills the output: nothing around it to look at"; return; }
    if [ "$found_x" -ge $((width - found_x - 1280)) ]; then
      at="$((found_x - 8)),$((found_y + 480))"
    else
      at="$((found_x + 1288)),$((found_y + 480))"
    fi
  else
    fail "$1: the picture is at the top of the output, no title bar above it"
    return
  fi
  pixel=$(convert "$work/$1.png" -format "%[hex:u.p{$at}]" info:)
  if { [ "${pixel:0:6}" = 00C000 ] && [ "$2" = bare ]; } || { [ "${pixel:0:6}" != 00C000 ] && [ "$2" = decorated ]; }; then
    echo "ok: $1: $2 (#${pixel:0:6} at $at, beside the picture)"
  else
    fail "$1: #${pixel:0:6} beside the picture at $at, not $2"
  fi
}

# The window once with the decoration plugins libdecor finds (LIBDECOR_PLUGIN_DIR, or
# the system's: libdecor-0-plugin-1-cairo, which libdecor-0-0 recommends, draws a
# title bar and borders), and once with none.
mkdir -p "$work/no-plugins"
plugins=$(ls "${LIBDECOR_PLUGIN_DIR:-/usr/lib/$(gcc -print-multiarch 2>/dev/null)/libdecor/plugins-1}" 2>/dev/null |
  tr '\n' ' ')
echo "libdecor's plugins: ${plugins:-none}"

for scale in 1 2; do
  start_weston "quib-$scale" --backend=x11-backend.so --use-pixman --scale="$scale" \
    --width=$((1440 / scale)) --height=$((1080 / scale))
  poll 10 output_window || { fail "scale $scale: weston's output window did not appear"; stop_weston; continue; }
  pointer_into_output 720 540

  # SDL's window and quib's own output, each with libdecor's plugins and without.
  for run in plugins:window bare:window native-plugins:wayland native-bare:wayland; do
    decor=${run%:*} video=${run#*:}
    plugin_dir=${LIBDECOR_PLUGIN_DIR:-}
    [ "${decor#native-}" = bare ] && plugin_dir=$work/no-plugins
    show "quib-$scale" "full-screen-$scale-$decor" 0 "$video"
    said "full-screen-$scale-$decor" "$video"
    check_picture "full-screen-$scale-$decor" "$work/full-screen-$scale-$decor.png" 80 60 2 \
      "$work/full-screen-$scale-$decor"

    show "quib-$scale" "windowed-$scale-$decor" 1 "$video"
    said "windowed-$scale-$decor" "$video"
    check_window "windowed-$scale-$decor" || continue
    case $decor in
      native-plugins) [[ $plugins == *libdecor-cairo* ]] && above_window "windowed-$scale-$decor" decorated ;;
      native-bare) above_window "windowed-$scale-$decor" bare ;;
    esac
  done
  if [ "$scale" = 1 ]; then
    # The app id ties the window to its desktop entry, and so to its icon: Wayland
    # has no window icon of its own.
    for video in window wayland; do
      env -u DISPLAY WAYLAND_DISPLAY="quib-$scale" WAYLAND_DEBUG=client "$quib" --video="$video" --frames=3 \
        >/dev/null 2>"$work/protocol.log"
      grep -q 'xdg_toplevel@[0-9]*\.set_app_id("io.github.quib.Quib")' "$work/protocol.log" &&
        echo "ok: $video: the window's app id is io.github.quib.Quib" ||
        fail "$video: the window's app id: $(grep -m1 -o 'set_app_id([^)]*)' "$work/protocol.log" || echo none set)"
    done
  fi
  stop_weston
done

# No seat: SDL's crash is a window that can't be had, never the end of quib; a run
# that asks for nothing takes quib's own output, which needs no seat to show.
start_weston quib-seatless --backend=headless-backend.so
for request in --window none; do
  args=(--frames=5)
  [ "$request" = none ] || args+=("$request")
  code=0
  env -u DISPLAY WAYLAND_DISPLAY=quib-seatless timeout 60 "$quib" "${args[@]}" >/dev/null 2>"$work/seatless.err" ||
    code=$?
  if [ "$code" -ge 124 ]; then
    fail "seatless, $request: status $code (a signal or a hang): $(cat "$work/seatless.err")"
  elif [ "$request" = none ]; then
    [ "$code" -eq 0 ] && grep -q "^quib: video output wayland (WAYLAND_DISPLAY=quib-seatless)" "$work/seatless.err" &&
      echo "ok: seatless, no request: quib's own Wayland output ran" ||
      fail "seatless, no request: status $code, not the native output's run: $(cat "$work/seatless.err")"
  elif ! grep -q "SDL crashed in SDL_InitSubSystem with SIGSEGV" "$work/seatless.err"; then
    # A later SDL may cope; then the demo simply runs.
    [ "$code" -eq 0 ] && echo "ok: seatless, $request: SDL did not crash here; the demo ran" ||
      fail "seatless, $request: status $code: $(cat "$work/seatless.err")"
  else
    [ "$code" -eq 2 ] && echo "ok: seatless, --window: refused with status 2: $(tail -1 "$work/seatless.err")" ||
      fail "seatless, --window: status $code, not 2"
  fi
done
stop_weston

exit "$status"
