#!/usr/bin/env bash
# The demo in a real window on a 1280x1024 Xvfb screen, driven as a user would:
# screenshots against the frames the demo captured itself, real key presses sent
# with xdotool, a window manager's close request, SIGTERM, and a resizable window.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window slow pixels
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
# shellcheck source=lib/pictures.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/pictures.sh"
skip_without_xvfb
need xdotool xdotool
need xwininfo xprop x11-utils
need import convert compare imagemagick
need openbox openbox
need wmctrl wmctrl
need python3 python3

# --- the X server and the window manager --------------------------------------------

stop_wm() {
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
  wm_pid=
}

# --- the demo ------------------------------------------------------------------------

# start_quib NAME [VAR=VALUE...]: runs the demo in a window, capturing its first 1200
# frames into $work/NAME, and waits until its window is mapped (sets $quib_pid, $wid).
start_quib() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  env QUIB_VIDEO=window QUIB_CAPTURE="$work/$name" QUIB_CAPTURE_FRAMES=1-1200 "$@" \
    "$quib" >"$work/$name.out" 2>"$work/$name.err" &
  quib_pid=$!
  wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^Quib Is Best$' | head -1)
  [ -n "$wid" ] || { fail "$name: no window appeared"; cat "$work/$name.err"; return 1; }
  # Let it run: the picture is the demo's, not the first black clear.
  poll 10 captured "$work/$name" 30 && return 0
  fail "$name: fewer than 30 frames in 10 s"
  return 1
}

# expect_exit NAME WHAT [CODE]: the demo ends within 2 s with exit code CODE (0).
expect_exit() {
  local name=$1 what=$2 expected=${3:-0}
  if end_quib "$name" 2 "$what"; then
    local code=$ended
    if [ "$code" -eq "$expected" ]; then
      echo "ok: $name: $what ends the demo with exit code $code"
    else
      fail "$name: exit code $code after $what, not $expected"
    fi
  fi
  quib_pid=
}

client_geometry() {  # the size and place of the window's own area: WxH+X+Y
  xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h "+" x "+" y}'
}

placed() {  # placed PATTERN: the window's WxH+X+Y matches it
  # shellcheck disable=SC2254 # the pattern is meant to match, e.g. 1000x500+*
  case $(client_geometry) in $1) return 0 ;; esac
  return 1
}
wait_geometry() { poll 3 placed "$1"; }  # wait_geometry PATTERN: until placed (3 s)

# How many pixels of the mouse pointer's image can be seen, from the X server's own
# record of it (XFixes).
cursor_pixels() {
  python3 - <<'PY'
import ctypes
class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong))]
xlib = ctypes.CDLL("libX11.so.6")
xfixes = ctypes.CDLL("libXfixes.so.3")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
image = xfixes.XFixesGetCursorImage(xlib.XOpenDisplay(None)).contents
print(sum(1 for i in range(image.width * image.height) if image.pixels[i] >> 24))
PY
}

# --- pictures --------------------------------------------------------------------------

start_x

# --- no window manager (xvfb-run): the window still covers the screen, and Alt+F4 is a
# key that the window procedure turns into WM_CLOSE ---------------------------------

start_quib bare && {
  wait_geometry "1280x1024+0+0" || fail "bare: the window is $(client_geometry), not the whole screen"
  shoot bare "$work/bare"
  check_picture bare "$work/bare.png" 0 32 2 "$work/bare"
  xdotool mousemove --window "$wid" 100 100 windowfocus --sync "$wid"
  xdotool key alt+F4
  expect_exit bare "Alt+F4 (no window manager)"
}

start_wm
[ "$(cursor_pixels)" -gt 0 ] || fail "the X server's pointer can't be seen even without the demo"

# --- full screen at 2x ----------------------------------------------------------------

start_quib full && {
  wait_geometry "1280x1024+0+0" || fail "full: the window is $(client_geometry), not the whole screen"
  sleep 1
  shoot full "$work/full"
  check_picture full "$work/full.png" 0 32 2 "$work/full"
  # The pointer over the window is hidden; the X server's own is seen before and after.
  xdotool mousemove 300 300 sleep 0.2 mousemove 310 305 sleep 0.3
  [ "$(cursor_pixels)" = "0" ] && echo "ok: full: the mouse pointer is hidden over the window" ||
    fail "full: the mouse pointer can be seen over the window"
  # Other keys are not Escape: the demo goes on.
  xdotool windowactivate --sync "$wid"
  xdotool key space a Return F1
  sleep 0.5
  kill -0 "$quib_pid" 2>/dev/null || fail "full: the demo ended on a key that is not Escape"
  xdotool key Escape
  expect_exit full "Escape"
}

# --- the window manager's close request, by its Alt+F4 and by a pager; SIGTERM --------

start_quib wmaltf4 && {
  xdotool windowactivate --sync "$wid"
  xdotool key alt+F4
  expect_exit wmaltf4 "Alt+F4 (the window manager's close request)"
}

start_quib wmclose && {
  wmctrl -i -c "$wid"
  expect_exit wmclose "a close request through the window manager (wmctrl -c)"
}

start_quib sigterm && {
  kill -TERM "$quib_pid"
  expect_exit sigterm "SIGTERM"
}

# --- QUIB_WINDOWED=1: a resizable window, 4:3 kept, Alt+Enter to full screen and back --

start_quib windowed QUIB_WINDOWED=1 && {
  wait_geometry "640x480+320+272" 2>/dev/null || true
  geometry=$(client_geometry)
  [ "${geometry%%+*}" = "640x480" ] || fail "windowed: the window starts at $geometry, not 640x480"
  xprop -id "$wid" WM_NORMAL_HINTS >"$work/hints"
  if grep -q 'program specified maximum size' "$work/hints"; then
    fail "windowed: the window has a maximum size: $(tr '\n' ' ' <"$work/hints")"
  fi
  xdotool windowsize "$wid" 1000 500
  wait_geometry "1000x500+*"
  sleep 0.5
  shoot windowed "$work/windowed" "$wid"
  check_picture windowed "$work/windowed.png" 180 10 1 "$work/windowed"

  xdotool windowactivate --sync "$wid"
  xdotool key alt+Return
  wait_geometry "1280x1024+0+0" || fail "windowed: Alt+Enter left the window at $(client_geometry)"
  sleep 0.5
  shoot toggled "$work/windowed"
  check_picture toggled "$work/toggled.png" 0 32 2 "$work/windowed"

  xdotool key alt+Return
  if wait_geometry "1000x500+*"; then
    echo "ok: windowed: Alt+Enter again gives the 1000x500 window back"
  else
    fail "windowed: the second Alt+Enter left the window at $(client_geometry)"
  fi
  xdotool key Escape
  expect_exit windowed "Escape"
}

# --- QUIB_SCALE=fit: the largest 4:3 picture, sharp but for its edges -----------------

start_quib fit QUIB_WINDOWED=1 QUIB_SCALE=fit && {
  xdotool windowsize "$wid" 1000 500
  wait_geometry "1000x500+*"
  sleep 0.5
  shoot fit "$work/fit" "$wid"
  # 666x500 at (167, 0); black around it.
  check_fit fit "$work/fit.png" 167 0 666 500 "$work/fit"
  xdotool key Escape
  expect_exit fit "Escape"
}

# --- message boxes: real modal boxes, shown before the display is released -----------

# wait_box TITLE: until a message box with that title is on the screen (10 s).
wait_box() { poll 10 has_box "$1"; }

start_quib flipfail QUIB_FAULT=Flip@40 && {
  if wait_box "Error Handler"; then
    kill -0 "$quib_pid" 2>/dev/null || fail "flipfail: the demo did not wait for the box"
    xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable ||
      fail "flipfail: the display was released before the box was dismissed"
    grep -q "Error Handler: Unable to flip video buffers" "$work/flipfail.err" ||
      fail "flipfail: no standard-error line for the box"
    echo "ok: flipfail: the \"Error Handler\" box is up over the demo's window"
    xdotool key Return
    expect_exit flipfail "a failed flip and OK in its box" 1
  else
    fail "flipfail: no \"Error Handler\" box after a failed flip"
  fi
}

# A failed set-up: the box comes up although the window was never shown, and the
# demo ends as it does headless once the box is dismissed.
QUIB_VIDEO=headless QUIB_FAULT=CreateSurface timeout 10 "$quib" >/dev/null 2>&1
setup_code=$?
env QUIB_VIDEO=window QUIB_FAULT=CreateSurface "$quib" >/dev/null 2>"$work/setup.err" &
quib_pid=$!
if wait_box "Error Handler"; then
  xdotool search --onlyvisible --name '^Quib Is Best$' >/dev/null && fail "setup: the window was shown after a failed set-up"
  echo "ok: setup: the \"Error Handler\" box is up after a failed set-up, the window unseen"
  xdotool key Return
  expect_exit setup "a failed set-up and OK in its box" "$setup_code"
else
  fail "setup: no \"Error Handler\" box after a failed set-up"
fi
grep -q "Error Handler: Couldn't create sprite surface" "$work/setup.err" || fail "setup: no standard-error line for the box"

# --- a window's frames are the headless frames ------------------------------------------

stop_wm
for video in window headless; do
  mkdir -p "$work/same-$video"
  env QUIB_VIDEO=$video QUIB_CAPTURE="$work/same-$video" QUIB_CAPTURE_FRAMES=1-3,150,394 QUIB_ESCAPE_AFTER=394 \
    timeout 60 "$quib" >/dev/null 2>"$work/same-$video.err"
  code=$?
  [ "$code" -eq 0 ] || { fail "$video run for the comparison: exit code $code"; cat "$work/same-$video.err"; }
done
if [ "$(ls "$work/same-window" | wc -l)" -ne 5 ]; then
  fail "the window run captured $(ls "$work/same-window" | wc -l) frames, not 5"
elif diff -r "$work/same-window" "$work/same-headless" >/dev/null; then
  echo "ok: frames 1-3, 150 and 394 captured in a window are byte for byte the headless ones"
else
  fail "frames captured in a window differ from the headless ones"
fi

# --- the X server goes away: the flip fails, and the demo ends as a failed flip does ----

start_quib lost && {
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  expect_exit lost "the X server going away" 1
  grep -q "Error Handler: Unable to flip video buffers" "$work/lost.err" ||
    fail "lost: no flip message after the X server went away"
}

exit $status
