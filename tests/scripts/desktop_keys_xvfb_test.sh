#!/usr/bin/env bash
# The default scale and the platform's keys in a real window, on the screens people
# have: at 1366x768 the picture is the 4:3 fit (1024x768), at 1920x1080 the exact 2x;
# F9 goes through integer, fit and back to auto, as screenshots show; F12 writes a
# PNG that is the frame on screen; Pause holds the frame count (no flip, so no frame
# captured) and the picture until Pause again, and the demo then goes on from the
# frame after the held one.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window slow pixels
set -u
quib=$1
frame_check=$(dirname "$quib")/tests/quib-frame-check

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
# shellcheck source=lib/pictures.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/pictures.sh"
skip_without_xvfb
need xdotool xdotool
need import convert compare imagemagick
[ -x "$frame_check" ] || { echo "FAIL: $frame_check is not built"; exit 1; }

# frames NAME: how many frames the demo has captured.
frames() { ls "$work/$1/frames" | wc -l; }

# wait_frames NAME N: until at least N frames were captured (30 s).
wait_frames() {
  poll 30 captured "$work/$1/frames" "$2" && return 0
  fail "$1: fewer than $2 frames captured in 30 s"
  return 1
}

# start NAME SCREEN: an X server of that size and the demo on it, full screen with
# the default scale, capturing every frame, its pictures folder its own.
start() {
  local name=$1 screen=$2
  start_x "$screen"
  mkdir -p "$work/$name/frames" "$work/$name/pictures" "$work/$name/home"
  env QUIB_VIDEO=window QUIB_CAPTURE="$work/$name/frames" XDG_PICTURES_DIR="$work/$name/pictures" \
    HOME="$work/$name/home" "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  wait_window '^Quib Is Best$' || { fail "$name: no window appeared"; cat "$work/$name.err"; return 1; }
  xdotool mousemove 5 5 windowfocus --sync "$wid"
  wait_frames "$name" 30
}

# stop NAME: Escape ends the demo with status 0, and its X server goes.
stop() {
  local name=$1 code
  xdotool key --window "$wid" Escape
  if end_quib "$name" 30 Escape; then
    [ "$ended" -eq 0 ] && echo "ok: $name: Escape ends the demo with status 0" || fail "$name: exit status $ended"
  fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

# scale_shows NAME SHOT-NAME KIND ARGS...: a screenshot after the last flip at the
# new scale holds the picture as KIND (blocks X Y SCALE, or fit X Y W H) says.
scale_shows() {
  local name=$1 shot=$2 kind=$3
  shift 3
  # A few flips after the key, so the screen shows the new scale.
  wait_frames "$name" $(($(frames "$name") + 10))
  shoot "$shot" "$work/$name/frames"
  if [ "$kind" = blocks ]; then
    check_picture "$shot" "$work/$shot.png" "$@" "$work/$name/frames"
    return
  fi
  # The fine grid's many edges are where a smoothed fit differs most: a shot that
  # falls on it is taken again, twice at most.
  local x=$1 y=$2 w=$3 h=$4
  for _ in 1 2; do
    [ "$(fit_off "$work/$shot.png" "$x" "$y" "$w" "$h" "$work/$name/frames")" -lt $((w * h / 20)) ] && break
    sleep 0.3
    shoot "$shot" "$work/$name/frames"
  done
  check_fit "$shot" "$work/$shot.png" "$x" "$y" "$w" "$h" "$work/$name/frames"
}

# screenshot_is_frame NAME N FILE: the F12 file is an indexed PNG that is the model's
# frame N, the same file the demo captured for that flip.
screenshot_is_frame() {
  local name=$1 number=$2 file=$3 captured
  captured=$(printf '%s/%06d.png' "$work/$name/frames" "$number")
  [ -f "$file" ] || { fail "$name: no screenshot at $file"; return 1; }
  case $file in "$work/$name/pictures/quib/quib-"*"-frame-$(printf '%06d' "$number").png") ;;
    *) fail "$name: the screenshot's name $file is not the pictures folder's quib-DATE-frame-N.png" ;;
  esac
  if out=$("$frame_check" "$number" "$file" 2>&1); then
    echo "ok: $name: F12 wrote frame $number as an indexed PNG, pixel for pixel the model's"
  else
    fail "$name: the screenshot is not frame $number: $out"
  fi
  cmp -s <(convert "$file" rgb:-) <(convert "$captured" rgb:-) || fail "$name: the screenshot's colours are not the captured frame's"
}

# --- 1366x768: auto is the fit; F9 gives integer (1x), fit, then auto again ----------

if start laptop 1366x768; then
  scale_shows laptop laptop-auto fit 171 0 1024 768
  press laptop F9 'quib: scale integer$' && scale_shows laptop laptop-integer blocks 363 144 1
  press laptop F9 'quib: scale fit$' && scale_shows laptop laptop-fit fit 171 0 1024 768
  press laptop F9 'quib: scale auto$' && scale_shows laptop laptop-again fit 171 0 1024 768
  if press laptop F12 '^quib: screenshot of frame [0-9]+: '; then
    number=$(sed -E 's/^quib: screenshot of frame ([0-9]+): .*/\1/' <<<"$line")
    screenshot_is_frame laptop "$number" "${line#*: *: }"
  fi
  stop laptop
fi

# --- 1920x1080: auto is the exact 2x; F9 gives integer (2x), fit (1440x1080), auto ---

if start desktop 1920x1080; then
  scale_shows desktop desktop-auto blocks 320 60 2
  press desktop F9 'quib: scale integer$' && scale_shows desktop desktop-integer blocks 320 60 2
  press desktop F9 'quib: scale fit$' && scale_shows desktop desktop-fit fit 240 0 1440 1080
  press desktop F9 'quib: scale auto$' && scale_shows desktop desktop-again blocks 320 60 2

  # Pause: the held frame's number, then no flips (no frames captured) and the same
  # picture for as long as it is held; F12 then writes the held frame.
  if press desktop Pause '^quib: paused at frame [0-9]+ '; then
    held=$(sed -E 's/^quib: paused at frame ([0-9]+) .*/\1/' <<<"$line")
    sleep 1
    count=$(frames desktop)
    shoot desktop-held-1 "$work/desktop/frames"
    check_picture desktop-held-1 "$work/desktop-held-1.png" 320 60 2 "$work/desktop/frames"
    [ "$shown_frame" = "$held" ] || fail "desktop: the screen shows frame $shown_frame, not the held $held"
    sleep 2
    shoot desktop-held-2 "$work/desktop/frames"
    [ "$(compare -metric AE "$work/desktop-held-1.png" "$work/desktop-held-2.png" null: 2>&1)" = "0" ] ||
      fail "desktop: the picture moved while paused"
    if press desktop F12 '^quib: screenshot of frame [0-9]+: '; then
      number=$(sed -E 's/^quib: screenshot of frame ([0-9]+): .*/\1/' <<<"$line")
      [ "$number" = "$held" ] || fail "desktop: F12 while paused wrote frame $number, not the held $held"
      screenshot_is_frame desktop "$number" "${line#*: *: }"
    fi
    # F9 while paused redraws the held frame at the new scale.
    press desktop F9 'quib: scale integer$'
    sleep 1
    shoot desktop-held-3 "$work/desktop/frames"
    check_picture desktop-held-3 "$work/desktop-held-3.png" 320 60 2 "$work/desktop/frames"
    [ "$shown_frame" = "$held" ] || fail "desktop: after F9 the screen shows frame $shown_frame, not the held $held"
    if [ "$(frames desktop)" -eq "$count" ] && [ "$count" -eq "$held" ]; then
      echo "ok: desktop: paused at frame $held, no frame was flipped for 3 s and the picture held still"
    else
      fail "desktop: $(frames desktop) frames captured while paused at frame $held (count $count before)"
    fi
    if press desktop Pause "^quib: resumed at frame $held\$"; then
      wait_frames desktop $((held + 30))
      # Where it was: the flip after the held one is the model's next frame.
      if out=$("$frame_check" $((held + 1)) "$(printf '%s/%06d.png' "$work/desktop/frames" $((held + 1)))" 2>&1); then
        echo "ok: desktop: Pause again goes on with frame $((held + 1)), the model's"
      else
        fail "desktop: the frame after the pause is not the model's frame $((held + 1)): $out"
      fi
    fi
  fi
  stop desktop
fi

exit $status
