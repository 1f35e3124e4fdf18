#!/usr/bin/env bash
# quib's own Wayland output (QUIB_VIDEO=wayland) in weston, keys pressed as a user
# presses them (xdotool on weston's X window, which hands them to the focused
# window), read back from the client's own protocol log (WAYLAND_DEBUG=client):
#   - the pointer shows the cursor theme's arrow as it enters, hidden by the demo;
#   - Pause holds the picture and says so in the title; F9 there moves the scale on
#     ("scale integer"); F12 writes the screenshot into the pictures folder; Pause
#     again goes on, the screenshot's note still in the title;
#   - Alt+Enter asks for full screen and draws 1440x1080 buffers, Alt+Enter again
#     leaves it and draws 1280x960 (2x) ones; the surface is opaque at each size;
#   - Shift+F12 starts a clip ("recording" in the title), Shift+F12 again ends it;
#   - Escape ends the run with status 0;
#   - a run mapped full screen: Alt+Enter gives a window weston places whole on the
#     screen, libdecor's title bar above the picture.
# Then the compositor is killed (SIGKILL) while a clip records, under quib's own
# output and under SDL's Wayland driver: the demo ends within 10 s with status 1, one
# line saying the compositor went away, and the clip is whole, every frame the frame
# captured at its time. Last, WAYLAND_DISPLAY naming no
# compositor: SDL's window on the X server, the reason on the line that names it.
# labels: end-to-end window
#   $1: the quib executable  $2: the source tree
set -u
quib=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the demo runs in a folder of its own
clip_check=$(dirname "$quib")/tests/quib-clip-check

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xwininfo x11-utils
need xdotool xdotool
[ -f "$(dirname "$quib")/quib-wayland.so" ] || skip "no quib-wayland.so: the build found no Wayland libraries"
# shellcheck source=lib/weston.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/weston.sh"
# shellcheck source=lib/pictures.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/pictures.sh"
lib=$(dirname "${BASH_SOURCE[0]}")/lib
for tool in import convert; do need "$tool" imagemagick; done

title="Quib Is Best"
dash=$'\u2014'
start_x 1600x1200

# run NAME ENV...: the demo windowed on weston through its own output, in the folder
# $work/NAME, with its pictures and videos folders there; its standard error (and
# the protocol log) in $work/NAME.err. Waits for its first frames.
run() {
  local name=$1
  shift
  mkdir -p "$work/$name/pictures" "$work/$name/videos" "$work/$name/frames"
  (cd "$work/$name" && exec env -u DISPLAY WAYLAND_DISPLAY=quib-keys WAYLAND_DEBUG=client QUIB_VIDEO=wayland \
    QUIB_WINDOWED=1 HOME="$work/$name" XDG_PICTURES_DIR="$work/$name/pictures" XDG_VIDEOS_DIR="$work/$name/videos" \
    QUIB_CAPTURE="$work/$name/frames" "$@" "$quib") 2>"$work/$name.err" &
  quib_pid=$!
  poll 60 captured "$work/$name/frames" 3 || fail "$name: no frames shown in 60 s: $(grep -v '^\[' "$work/$name.err")"
  # The pointer over the window: weston's X window takes the keys there.
  xdotool mousemove 720 540
}

# asked NAME WHAT PATTERN: until the protocol log has a request matching PATTERN
# (an extended regular expression) after the last one looked for.
asked() {
  local name=$1 what=$2 pattern=$3
  if poll 30 tail_has "$work/$name.err" "$pattern"; then
    echo "ok: $what: $(grep -E -o "$pattern" <<<"$line" | head -1)"
    seen=$((seen + ${line%%:*}))
  else
    fail "$what: no request /$pattern/ in 30 s"
  fi
}
seen=0
# tail_has FILE PATTERN: a line past the first $seen of FILE matches; it is left in
# $line, after its number among those lines and a colon.
tail_has() {
  line=$(tail -n +"$((seen + 1))" "$1" | grep -n -E -m1 "$2")
  [ -n "$line" ]
}

start_weston quib-keys --backend=x11-backend.so --use-pixman --width=1440 --height=1080
poll 10 output_window || fail "weston's output window did not appear"
pointer_into_output 720 540

run keys
asked keys "the first title" "set_title\(\"$title\"\)"
# The pointer over the window: the theme's arrow as it enters, then none as the demo
# hides it.
arrow='wl_pointer@[0-9]+\.set_cursor\([0-9]+, wl_surface@[0-9]+, [0-9]+, [0-9]+\)'
hidden='wl_pointer@[0-9]+\.set_cursor\([0-9]+, nil, 0, 0\)'
asked keys "the pointer's arrow as it enters" "$arrow"
asked keys "the pointer hidden by the demo" "$hidden"
xdotool key Pause
asked keys "Pause" "set_title\(\"$title $dash paused\"\)"
wait_line keys '^quib: paused at frame [0-9]+'
xdotool key F9
asked keys "F9 while paused" "set_title\(\"$title $dash paused, scale integer\"\)"
xdotool key F12
asked keys "F12 while paused" "set_title\(\"$title $dash paused, screenshot saved\"\)"
shots=("$work/keys/pictures/quib/"quib-*-frame-*.png)
[ -s "${shots[0]}" ] && echo "ok: F12 wrote ${shots[0]#"$work"/}" || fail "F12 wrote no screenshot"
xdotool key Pause
asked keys "Pause again" "set_title\(\"$title $dash screenshot saved\"\)"
wait_line keys '^quib: resumed at frame [0-9]+'

xdotool key alt+Return
asked keys "Alt+Enter" "xdg_toplevel@[0-9]+\.set_fullscreen"
asked keys "full screen's buffers" "create_buffer\(new id wl_buffer@[0-9]+, 0, 1440, 1080, 5760, 1\)"
# Opaque, bars and all, at each size: weston paints nothing under it.
asked keys "full screen's opaque region" "wl_region@[0-9]+\.add\(0, 0, 1440, 1080\)"
asked keys "set on the picture's surface" "wl_surface@[0-9]+\.set_opaque_region\(wl_region@[0-9]+\)"
xdotool key alt+Return
asked keys "Alt+Enter again" "xdg_toplevel@[0-9]+\.unset_fullscreen"
asked keys "the window's buffers again" "create_buffer\(new id wl_buffer@[0-9]+, 0, 1280, 960, 5120, 1\)"
asked keys "the window's opaque region" "wl_region@[0-9]+\.add\(0, 0, 1280, 960\)"
asked keys "set on the picture's surface" "wl_surface@[0-9]+\.set_opaque_region\(wl_region@[0-9]+\)"

if [ -x "$clip_check" ]; then
  xdotool key shift+F12
  asked keys "Shift+F12" "set_title\(\"$title $dash recording[^\"]*\"\)"
  wait_line keys '^quib: recording from frame [0-9]+ into '
  xdotool key shift+F12
  wait_line keys '^quib: recorded [0-9]+ frames into '
else
  echo "skipped: Shift+F12: $clip_check is not built (no FFmpeg development files)"
fi

xdotool key Escape
end_quib keys 30
[ "$ended" = 0 ] && echo "ok: Escape ended the run with status 0" ||
  fail "Escape: status $ended: $(grep -v '^\[' "$work/keys.err")"

# --- out of a full screen it was mapped in ------------------------------------------

# Mapped full screen, the window had no place of its own: weston left it at the
# screen's corner, libdecor's title bar above it off the screen. Alt+Enter makes it
# again as a window, which weston places whole on the screen, title bar and all.
seen=0
run placed QUIB_WINDOWED=0
asked placed "mapped full screen" "xdg_toplevel@[0-9]+\.set_fullscreen"
asked placed "its full screen's buffers" "create_buffer\(new id wl_buffer@[0-9]+, 0, 1440, 1080, 5760, 1\)"
xdotool key alt+Return
# (Or left, where a buffer was shown before weston made it full screen: weston placed
# it then, and gives it that place back.)
asked placed "Alt+Enter" "get_toplevel\(new id xdg_toplevel@[0-9]+\)|unset_fullscreen\(\)"
asked placed "a window's buffers" "create_buffer\(new id wl_buffer@[0-9]+, 0, 1280, 960, 5120, 1\)"
# placed_shown: weston shows the picture with a title bar above it, whole on the
# screen, in a shot taken with the demo stopped (SIGSTOP) on a captured frame; the
# demo goes on when not. The decorations show with the window's next commit.
placed_shown() {
  local x y
  kill -STOP "$quib_pid"
  shoot placed "$work/placed/frames" "$output"
  mapfile -t frames < <(shot_frames "$work/placed/frames")
  if read -r x y _ _ < <(python3 "$lib/find_picture.py" "$work/placed.png" 2 "${frames[@]}" 2>"$work/placed.find"); then
    read -r bar top < <(python3 "$lib/title_bar.py" "$work/placed.png" "$x" "$y" 1280)
    seen_placed="the picture at ($x, $y), $bar rows above it$([ "$top" = 1 ] || echo ", up to the screen's edge")"
    [ "$top" = 1 ] && [ "$bar" -ge 10 ] && return 0
  else
    seen_placed=$(cat "$work/placed.find")
  fi
  kill -CONT "$quib_pid"
  return 1
}
seen_placed=
poll 20 placed_shown && echo "ok: placed: $seen_placed" || fail "placed: $seen_placed"
kill -KILL "$quib_pid"
wait "$quib_pid" 2>/dev/null
quib_pid=

# --- the compositor killed mid-run --------------------------------------------------

# killed NAME LINE ENV...: a run recording a clip from its first frame (ENV choosing
# the output) loses its compositor: it ends within 10 s with status 1, one line
# matching LINE says why, and the clip is committed and whole.
killed() {
  local name=$1 why=$2
  shift 2
  seen=0
  run "$name" QUIB_RECORD="$work/$name.apng" "$@"
  poll 60 captured "$work/$name/frames" 40 || fail "$name: fewer than 40 frames shown in 60 s"
  kill -KILL "$weston_pid"
  wait "$weston_pid" 2>/dev/null
  weston_pid=
  end_quib "$name" 10
  said=$(grep -v '^\[' "$work/$name.err")
  [ "$ended" = 1 ] && echo "ok: $name: status 1" || fail "$name: status $ended: $said"
  gone_lines=$(grep -c '^quib: .*Wayland compositor' <<<"$said")
  if [ "$gone_lines" = 1 ] && grep -qE "$why" <<<"$said"; then
    echo "ok: $name: one line says why: $(grep '^quib: .*Wayland compositor' <<<"$said")"
  else
    fail "$name: $gone_lines lines say the compositor went, wanted 1 /$why/: $said"
  fi
  grep -q "^quib: recorded [0-9]* frames into $work/$name.apng" <<<"$said" ||
    fail "$name: the clip is not said to be committed: $said"
  if out=$("$clip_check" "$work/$name.apng" "$work/$name/frames" 1 2>&1); then
    echo "ok: $name: the clip is whole, every frame the one captured at its time ($(head -1 <<<"$out"))"
  else
    fail "$name: the clip after the compositor went: $out ($said)"
  fi
}

if [ -x "$clip_check" ]; then
  killed lost '^quib: the Wayland compositor went away'
  # SDL's own Wayland driver takes the lost connection as a quit: it must not pass
  # for a close.
  start_weston quib-sdl --backend=x11-backend.so --use-pixman --width=1440 --height=1080
  killed lost-sdl '^quib: the connection to the Wayland compositor was lost$' \
    WAYLAND_DISPLAY=quib-sdl QUIB_VIDEO=window SDL_VIDEODRIVER=wayland
fi

# --- a compositor that can't serve ----------------------------------------------------

# WAYLAND_DISPLAY naming no compositor, with an X server there: SDL's window serves,
# and the line naming it says why quib's own was passed over.
code=0
WAYLAND_DISPLAY=quib-nowhere timeout 60 "$quib" --frames=3 >/dev/null 2>"$work/nowhere.err" || code=$?
said="^quib: video output window (WAYLAND_DISPLAY=quib-nowhere or DISPLAY=$DISPLAY; no wayland output: "
if [ "$code" = 0 ] && grep -q "${said}wl_display_connect failed: " "$work/nowhere.err"; then
  echo "ok: no compositor at WAYLAND_DISPLAY: $(grep '^quib: video output' "$work/nowhere.err")"
else
  fail "no compositor at WAYLAND_DISPLAY: status $code: $(cat "$work/nowhere.err")"
fi

exit "$status"
