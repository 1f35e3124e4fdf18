#!/usr/bin/env bash
# Each way of presenting (QUIB_PRESENT=auto, gpu, surface) in a real window on a
# 2200x1700 Xvfb screen (Mesa's llvmpipe: a software rasteriser), at each scale: the
# window made 640x480, 1280x960 and 1920x1440 shows exact 1x, 2x and 3x blocks of a
# frame the demo captured, and with QUIB_SCALE=fit at 1440x1080 and 2133x1600 a
# picture within 2 in every channel of that frame scaled by area (quib-fit-check),
# the same picture to the byte on both paths. The demo runs at 4 Hz (2 Hz for the
# fit) and is stopped (SIGSTOP) for each screenshot, so the frame on the screen holds
# still.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window pixels slow
set -u
quib=$1
fit_check=$(dirname "$quib")/tests/quib-fit-check

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xdotool xdotool
need xwininfo x11-utils
need import convert compare imagemagick
[ -x "$fit_check" ] || { echo "FAIL: $fit_check is not built"; exit 1; }

frames() { ls "$work/$1" | wc -l; }

# start NAME VAR=VALUE...: the demo in a resizable window at 4 Hz, capturing every frame
# into $work/NAME; waits for its window (sets $quib_pid, $wid).
start() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  env QUIB_VIDEO=window QUIB_WINDOWED=1 QUIB_REFRESH=4 QUIB_CAPTURE="$work/$name" "$@" \
    "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^Quib Is Best$' | head -1)
  [ -n "$wid" ] || { fail "$name: no window appeared"; cat "$work/$name.err"; return 1; }
}

stop() {
  kill -KILL "$quib_pid" 2>/dev/null
  wait "$quib_pid" 2>/dev/null
  quib_pid=
}

# resize NAME SIZE: makes the window SIZE, at the screen's corner.
resize() {
  xdotool windowmove "$wid" 0 0 windowsize "$wid" "${2%x*}" "${2#*x}"
  poll 10 sized "$wid" "$2" || fail "$1: the window is $(window_size "$wid"), not $2"
}

# hold NAME [FRAME]: stops the demo just after it captured frame FRAME (three frames
# on by default): the screen shows the frame before it a while longer, and then
# still. Sets $held to the frame on the screen.
hold() {
  local name=$1 wanted=${2:-$(($(frames "$1") + 3))}
  poll 30 captured "$work/$name" "$wanted"
  kill -STOP "$quib_pid"
  held=$(($(frames "$name") - 1))
  sleep 0.3  # for the X server to finish what the demo sent
}

go_on() { kill -CONT "$quib_pid"; }

# The frame $held (or the one after it) as this run captured it.
frame_file() { printf '%s/%s/%06d.png' "$work" "$1" "$2"; }

# blocks NAME SCALE: the held window shows a captured frame as SCALE x SCALE blocks.
blocks() {
  local name=$1 scale=$2 shot="$work/$1-$2x.png"
  import -window "$wid" "$shot"
  convert "$shot" -sample 640x480! "$work/source.png"
  convert "$work/source.png" -sample "$((640 * scale))x$((480 * scale))!" "$work/blocks.png"
  local off
  off=$(compare -metric AE "$shot" "$work/blocks.png" null: 2>&1)
  [ "$off" = "0" ] || { fail "$name: $off pixels differ from their ${scale}x${scale} block"; return; }
  local frame
  for frame in "$held" $((held + 1)) $((held - 1)); do
    if [ -f "$(frame_file "$name" "$frame")" ] &&
      [ "$(compare -metric AE "$work/source.png" "$(frame_file "$name" "$frame")" null: 2>&1)" = "0" ]; then
      echo "ok: $name: ${scale}x: captured frame $frame as exact blocks"
      return
    fi
  done
  fail "$name: the ${scale}x picture is none of the frames around $held"
}

# fitted NAME SIZE+X+Y: the held window shows a captured frame scaled by area to
# SIZE at X,Y; keeps the picture as $work/NAME-fit-SIZE-FRAME.rgb.
fitted() {
  local name=$1 size=${2%%+*} frame said
  import -window "$wid" "$work/shot.png"
  convert "$work/shot.png" -crop "$2" -depth 8 "rgb:$work/shot.rgb"
  for frame in "$held" $((held + 1)) $((held - 1)); do
    [ -f "$(frame_file "$name" "$frame")" ] || continue
    if said=$("$fit_check" "$(frame_file "$name" "$frame")" "$work/shot.rgb" "${size%x*}" "${size#*x}"); then
      echo "ok: $name: fit at $size: captured frame $frame scaled by area ($said)"
      mv "$work/shot.rgb" "$work/$name-fit-$size-$frame.rgb"
      return
    fi
  done
  fail "$name: the $size fit is none of the frames around $held scaled by area ($said)"
}

# Mesa's llvmpipe draws with a thread per core otherwise, which starves the tests
# that run beside this one.
export LP_NUM_THREADS=2

start_x 2200x1700

for present in auto gpu surface; do
  start "$present" QUIB_PRESENT="$present" || continue
  # A path chosen for the run, or not quite the one asked for (llvmpipe for gpu), is
  # said; the surface as asked is not.
  if [ "$present" = surface ]; then
    grep -q "^quib: present" "$work/$present.err" && fail "$present: the path asked for is announced"
  else
    grep -q "^quib: present" "$work/$present.err" || fail "$present: no line says how the window presents"
  fi
  for scale in 1 2 3; do
    resize "$present" "$((640 * scale))x$((480 * scale))"
    hold "$present"
    blocks "$present" "$scale"
    go_on
  done
  stop
  # At 2 Hz, held at the same frames in every run, so that the paths can be compared.
  start "$present-fit" QUIB_PRESENT="$present" QUIB_SCALE=fit QUIB_REFRESH=2 || continue
  # A 2134x1600 window holds a 2133x1600 picture: 4:3 would be 2133.33 wide.
  for sizes in 1440x1080:1440x1080+0+0:6:9 2134x1600:2133x1600+0+0:13:16; do
    IFS=: read -r window picture first second <<<"$sizes"
    resize "$present-fit" "$window"
    for frame in "$first" "$second"; do
      hold "$present-fit" "$frame"
      fitted "$present-fit" "$picture"
      go_on
    done
  done
  stop
done

# The choice said at start: on llvmpipe auto takes the surface; each forced path is
# the one asked for (gpu says it is llvmpipe's, a software rasteriser).
grep -q "^quib: present surface (auto: " "$work/auto.err" && echo "ok: auto presents through the surface here" ||
  fail "auto did not choose the surface on a software rasteriser: $(grep present "$work/auto.err")"
grep -q "^quib: present gpu (QUIB_PRESENT=gpu: opengl on llvmpipe" "$work/gpu.err" &&
  echo "ok: QUIB_PRESENT=gpu presents through the renderer, on llvmpipe" ||
  fail "QUIB_PRESENT=gpu: $(grep present "$work/gpu.err")"
# The surface as asked says nothing; had it fallen back to the renderer, it would say so.
grep -q "^quib: present" "$work/surface.err" && fail "QUIB_PRESENT=surface: $(grep present "$work/surface.err")"

# The fit on both paths: wherever the two runs held the same frame, the same bytes.
compared=0
for picture in "$work"/gpu-fit-fit-*.rgb; do
  [ -f "$picture" ] || continue
  other=$work/surface-fit-fit-${picture#"$work"/gpu-fit-fit-}
  [ -f "$other" ] || continue
  compared=$((compared + 1))
  cmp -s "$picture" "$other" && echo "ok: the fit ${picture##*fit-fit-} is the same to the byte on both paths" ||
    fail "the fit ${picture##*fit-fit-} differs between the gpu and surface paths"
done
[ "$compared" -gt 0 ] || fail "the gpu and surface runs held no fit frame in common to compare"

exit $status
