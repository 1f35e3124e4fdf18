#!/usr/bin/env bash
# The window on a Wayland desktop: Debian's weston, its x11 back end nested in Xvfb
# (which gives it a seat) and its pixman renderer, with DISPLAY unset so that only
# Wayland can serve. At output scale 1 (1440x1080 points) and 2 (720x540 points, the
# same 1440x1080 pixels) the demo is shown full screen and in a window, and
# screenshots of weston's output are compared with the frames it captured: full
# screen, the whole picture at 2x, centred at (80, 60); in a window, a 1280x960
# window at 2x wherever weston put it, at either scale. The line that says how it
# presents gives the real reason the window has no surface, and the window's app id
# is the desktop entry's. Then weston's headless back end, which has no seat (SDL
# 2.26's Wayland driver crashes in SDL_Init there): --window is refused with status
# 2, and a run that asked for nothing ends in the no-display refusal, status 2,
# naming the crash; neither is killed.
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
for tool in weston xwininfo xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/packages.txt lists it)"; exit 1; }
done
weston_pid=
trap 'kill "$weston_pid" 2>/dev/null; end_script' EXIT

# Mesa's llvmpipe draws with a thread per core otherwise.
export LP_NUM_THREADS=2
# Weston's sockets and the demo's Wayland connection, in a folder of this run's own.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A plain green desktop with no panel and no animations, so that a window is the
# only thing on it that is not green.
cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff00c000
animation=none
startup-animation=none
close-animation=none
focus-animation=none
locking=false
EOF

start_x 1600x1200

# start_weston NAME ARGS...: weston on the socket NAME; waits until it listens.
start_weston() {
  local name=$1
  shift
  weston --socket="$name" --config="$work/weston.ini" "$@" >"$work/$name.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 400); do
    [ -S "$XDG_RUNTIME_DIR/$name" ] && return 0
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "FAIL: weston $* did not start"
  cat "$work/$name.log"
  exit 1
}

stop_weston() {
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
  weston_pid=
}

# The X window weston draws its output into.
output_window() {
  local wid
  for _ in $(seq 200); do
    wid=$(xwininfo -root -tree | awk '/"Weston Compositor - screen0"/ {print $1; exit}')
    [ -n "$wid" ] && { echo "$wid"; return; }
    sleep 0.05
  done
}

# show SOCKET NAME WINDOWED: the demo on weston's socket until it captured a few
# frames, then stopped for a screenshot of the output into $work/NAME.png.
show() {
  local socket=$1 name=$2 windowed=$3 capdir=$work/$2
  mkdir -p "$capdir"
  env -u DISPLAY WAYLAND_DISPLAY="$socket" QUIB_VIDEO=window QUIB_WINDOWED="$windowed" QUIB_REFRESH=4 \
    QUIB_CAPTURE="$capdir" "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  local nudged=
  for _ in $(seq 1000); do
    # Once it shows, the pointer moves over the middle of the output, which the
    # window covers whatever its place: the demo hides it there.
    if [ -z "$nudged" ] && [ "$(ls "$capdir" | wc -l)" -ge 2 ]; then
      xdotool mousemove 700 520 mousemove 720 540
      nudged=1
    fi
    [ "$(ls "$capdir" | wc -l)" -ge 8 ] && break
    kill -0 "$quib_pid" 2>/dev/null || break
    sleep 0.02
  done
  kill -STOP "$quib_pid" 2>/dev/null
  sleep 0.5  # for weston to show the last buffer
  shoot "$name" "$capdir" "$output"
  kill -KILL "$quib_pid" 2>/dev/null
  wait "$quib_pid" 2>/dev/null
  quib_pid=
  [ "$shot_after" -ge 8 ] || fail "$name: only $shot_after frames shown: $(cat "$work/$name.err")"
}

# said NAME: the present line names Wayland's real reason, and no line ends empty.
said() {
  local name=$1 line
  line=$(grep '^quib: present' "$work/$name.err")
  echo "  $name: $line"
  grep -q "the window has no surface (SDL's wayland video driver gives a window surface only through a renderer)" \
    <<<"$line" || fail "$name: the present line does not say why the window has no surface"
  grep -q 'failed: *$' "$work/$name.err" && fail "$name: an empty reason: $(grep 'failed: *$' "$work/$name.err")"
}

# span SHOT across|down: where the window is across (or down) the output, as
# "start length": the columns (rows) more than a quarter of whose pixels are not the
# desktop's green. The pointer, drawn by weston where it last was, is too small to
# count; a window that is not one rectangle gives a length of 0.
span() {
  local size=1440x1! field=1
  [ "$2" = down ] && size=1x1080! field=2
  convert "$1" -fill white +opaque '#00C000' -fill black -opaque '#00C000' -colorspace gray -scale "$size" -depth 8 \
    txt:- | awk -F'[,:]' -v field="$field" '/gray\(/ {
      v = $0; sub(/.*gray\(/, "", v); sub(/\).*/, "", v)
      if (v + 0 > 64) { if (first == "") first = $field; last = $field; n++ }
    } END { print first + 0, (n > 0 && n == last - first + 1) ? n : 0 }'
}

for scale in 1 2; do
  start_weston "quib-$scale" --backend=x11-backend.so --use-pixman --scale="$scale" \
    --width=$((1440 / scale)) --height=$((1080 / scale))
  output=$(output_window)
  [ -n "$output" ] || { fail "scale $scale: weston's output window did not appear"; stop_weston; continue; }

  show "quib-$scale" "full-screen-$scale" 0
  said "full-screen-$scale"
  check_picture "full-screen-$scale" "$work/full-screen-$scale.png" 80 60 2 "$work/full-screen-$scale"

  show "quib-$scale" "windowed-$scale" 1
  said "windowed-$scale"
  read -r x w < <(span "$work/windowed-$scale.png" across)
  read -r y h < <(span "$work/windowed-$scale.png" down)
  if [ "${w}x${h}" != 1280x960 ]; then
    fail "windowed-$scale: the window is ${w}x${h} pixels, not 1280x960 (2x)"
  else
    convert "$work/windowed-$scale.png" -crop "1280x960+$x+$y" +repage "$work/window-$scale.png"
    check_picture "windowed-$scale" "$work/window-$scale.png" 0 0 2 "$work/windowed-$scale"
  fi
  if [ "$scale" = 1 ]; then
    # The app id ties the window to its desktop entry, and so to its icon: Wayland
    # has no window icon of its own.
    env -u DISPLAY WAYLAND_DISPLAY="quib-$scale" WAYLAND_DEBUG=client "$quib" --window --frames=3 >/dev/null \
      2>"$work/protocol.log"
    grep -q 'xdg_toplevel@[0-9]*\.set_app_id("io.github.quib.Quib")' "$work/protocol.log" &&
      echo "ok: the window's app id is io.github.quib.Quib" ||
      fail "the window's app id: $(grep -m1 -o 'set_app_id([^)]*)' "$work/protocol.log" || echo none set)"
  fi
  stop_weston
done

# No seat: SDL's crash is a window that can't be had, never the end of quib.
start_weston quib-seatless --backend=headless-backend.so
for request in --window none; do
  args=(--frames=5)
  [ "$request" = none ] || args+=("$request")
  code=0
  env -u DISPLAY WAYLAND_DISPLAY=quib-seatless timeout 60 "$quib" "${args[@]}" >/dev/null 2>"$work/seatless.err" ||
    code=$?
  if [ "$code" -ge 124 ]; then
    fail "seatless, $request: status $code (a signal or a hang): $(cat "$work/seatless.err")"
  elif ! grep -q "SDL crashed in SDL_InitSubSystem with SIGSEGV" "$work/seatless.err"; then
    # A later SDL may cope; then the demo simply runs.
    [ "$code" -eq 0 ] && echo "ok: seatless, $request: SDL did not crash here; the demo ran" ||
      fail "seatless, $request: status $code: $(cat "$work/seatless.err")"
  elif [ "$request" = --window ]; then
    [ "$code" -eq 2 ] && echo "ok: seatless, --window: refused with status 2: $(tail -1 "$work/seatless.err")" ||
      fail "seatless, --window: status $code, not 2"
  elif [ "$code" -eq 2 ] && grep -q "^quib: no display at WAYLAND_DISPLAY=quib-seatless (SDL crashed" "$work/seatless.err"; then
    echo "ok: seatless, no request: the no-display refusal, status 2: $(grep 'SDL crashed' "$work/seatless.err")"
  else
    fail "seatless, no request: status $code, not the no-display refusal: $(cat "$work/seatless.err")"
  fi
done
stop_weston

exit "$status"
