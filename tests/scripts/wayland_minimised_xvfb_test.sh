#!/usr/bin/env bash
# quib's own Wayland output (QUIB_VIDEO=wayland) draws nothing while its window is
# minimised, and the demo's time runs on. Weston (its x11 back end nested in Xvfb,
# pixman) with libdecor's cairo plugin drawing the title bar, as a desktop installed
# with Recommends has it; the window is minimised by a click on the title bar's
# button (xdotool on weston's X window). Counted from the client's own protocol log
# (WAYLAND_DEBUG=client) while the demo flips 40 frames, captured as it flips them:
# shown, the picture's surface is committed with new buffers and its frame callbacks
# come; just minimised, at most one picture more is drawn; then, not one buffer is
# attached nor one commit made to it and no frame callback comes, while 40 more
# frames flip and are captured, the last another picture than the first.
# labels: end-to-end window
#   $1: the quib executable  $2: the source tree
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xwininfo x11-utils
need xdotool xdotool
need import imagemagick
[ -f "$(dirname "$quib")/quib-wayland.so" ] || skip "no quib-wayland.so: the build found no Wayland libraries"
plugins=${LIBDECOR_PLUGIN_DIR:-/usr/lib/$(gcc -print-multiarch 2>/dev/null)/libdecor/plugins-1}
[ -f "$plugins/libdecor-cairo.so" ] || skip "no libdecor-cairo.so in $plugins (libdecor-0-plugin-1-cairo)"
# shellcheck source=lib/weston.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/weston.sh"

start_x 1600x1200
start_weston quib-minimised --backend=x11-backend.so --use-pixman --width=1440 --height=1080
poll 10 output_window || fail "weston's output window did not appear"
pointer_into_output 720 540

log=$work/quib.err
mkdir -p "$work/frames"
env -u DISPLAY WAYLAND_DISPLAY=quib-minimised WAYLAND_DEBUG=client QUIB_VIDEO=wayland QUIB_WINDOWED=1 QUIB_REFRESH=20 \
  QUIB_CAPTURE="$work/frames" "$quib" >/dev/null 2>"$log" &
quib_pid=$!
poll 60 captured "$work/frames" 5 || fail "no frames shown in 60 s: $(grep -v '^\[' "$log")"
surface=$(grep -m1 -oE 'get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+\)' "$log" | grep -oE 'wl_surface@[0-9]+')
[ -n "$surface" ] || fail "no xdg_surface made in the protocol log"

# count_from BYTE: "ATTACHES COMMITS CALLBACKS" of the picture's surface in the log
# past BYTE: buffers attached, commits, and frame callbacks done of those it asked for.
count_from() {
  tail -c +"$1" "$log" | awk -v s="$surface" '
    index($0, " -> " s ".attach(wl_buffer@") { attaches++ }
    index($0, " -> " s ".commit()") { commits++ }
    index($0, " -> " s ".frame(new id ") { match($0, /wl_callback@[0-9]+/); asked[substr($0, RSTART, RLENGTH)] = 1 }
    / wl_callback@[0-9]+\.done\(/ { match($0, /wl_callback@[0-9]+/); if (substr($0, RSTART, RLENGTH) in asked) done++ }
    END { print attaches + 0, commits + 0, done + 0 }'
}

# flipped NAME: the demo flips (and captures) 40 frames more from now (60 s at most);
# then what the surface had in the log over them, in $counts.
flipped() {
  local from frames
  from=$(($(wc -c <"$log") + 1))
  frames=$(ls "$work/frames" | wc -l)
  poll 60 captured "$work/frames" $((frames + 40)) || fail "$1: the demo flipped no 40 frames in 60 s"
  read -r attaches commits callbacks < <(count_from "$from")
  counts="$attaches buffers attached, $commits commits, $callbacks frame callbacks done over 40 flips"
}

# The counting sees a shown window's pictures.
flipped shown
[ "$attaches" -gt 0 ] && [ "$commits" -gt 0 ] && [ "$callbacks" -gt 0 ] && echo "ok: shown: $counts" ||
  fail "shown: $counts"

if minimise >"$work/minimise.why" && grep -qE 'xdg_toplevel@[0-9]+\.set_minimized\(\)' "$log"; then
  echo "ok: minimised by a click on the title bar at $at"
  # What was under way as it went: at most the one picture drawn for a frame
  # callback that came before, and libdecor's commits of its decorations redrawn
  # for a window without the keyboard, which carry no buffer.
  flipped "just minimised"
  [ "$attaches" -le 1 ] && echo "ok: just minimised: $counts" || fail "just minimised: $counts"
  frames_before=$(ls "$work/frames" | wc -l)
  flipped minimised
  [ "$attaches $commits $callbacks" = "0 0 0" ] && echo "ok: minimised: $counts" || fail "minimised: $counts"
  # The demo's time ran: the frames flipped while minimised are not one picture held.
  first=$(printf '%s/%06d.png' "$work/frames" $((frames_before + 1)))
  last=$(printf '%s/%06d.png' "$work/frames" $((frames_before + 40)))
  if cmp -s "$first" "$last"; then
    fail "minimised: frames $((frames_before + 1)) and $((frames_before + 40)) are the same picture"
  else
    echo "ok: minimised: the demo ran on, frame $((frames_before + 40)) another picture than $((frames_before + 1))"
  fi
else
  fail "not minimised: $(cat "$work/minimise.why") (set_minimized requests: $(grep -cE 'set_minimized\(\)' "$log"))"
fi

kill "$quib_pid"
wait "$quib_pid" 2>/dev/null
quib_pid=
exit "$status"
