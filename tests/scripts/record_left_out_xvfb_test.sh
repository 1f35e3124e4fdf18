#!/usr/bin/env bash
# A window's clip whose encoder can't keep up says so at its end: 240 flips into a
# WebM at 2x with the demo, its window and a busy loop on one processor leave frames
# out, and the end's line counts them: the frames kept and those left out add up to
# the flips shown, and the clip holds as many frames as the line says were kept.
#   $1: the quib executable  $2: the source tree
set -u
quib=$1
clip_check=$(dirname "$quib")/tests/quib-clip-check

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need ffprobe ffmpeg
need taskset util-linux
need xdotool xdotool
[ -x "$clip_check" ] || skip "$clip_check is not built (no FFmpeg development files)"

# The first processor this script may run on: the demo and the loop share it.
cpu=$(taskset -pc $$ | sed -E 's/.*: *//; s/[,-].*//')
busy_pid=
before_end() { [ -n "$busy_pid" ] && kill "$busy_pid" 2>/dev/null; }
taskset -c "$cpu" bash -c 'while :; do :; done' &
busy_pid=$!

start_x 1280x1024
flips=240
clip=$work/clip.webm
env QUIB_VIDEO=window QUIB_WINDOWED=1 QUIB_ESCAPE_AFTER=$flips QUIB_RECORD="$clip" QUIB_RECORD_SCALE=2 \
  taskset -c "$cpu" "$quib" >/dev/null 2>"$work/run.err" &
quib_pid=$!
# 240 flips at 60 Hz take 4 s; a loaded machine's processor shared three ways takes
# longer to start and to flip. The loop ends with the window, so that what is queued
# is encoded within the end's 10 s bound.
wait_window '^Quib Is Best' 120 || { fail "no window appeared in 120 s: $(cat "$work/run.err")"; exit 1; }
window_gone() { ! xdotool search --onlyvisible --name '^Quib Is Best' >/dev/null 2>&1; }
poll 240 window_gone || fail "the window is still there after 240 s"
kill "$busy_pid" 2>/dev/null
busy_pid=
end_quib run 60 || exit 1
[ "$ended" -eq 0 ] || fail "exit status $ended: $(cat "$work/run.err")"

if has_line "$work/run.err" '^quib: recorded [0-9]+ of [0-9]+ frames into .*finishing it took over'; then
  skip "the clip's end was cut short, so its line counts what the file holds instead: $line"
fi
has_line "$work/run.err" "^quib: recorded [0-9]+ frames into $clip" ||
  { fail "no line says the clip was recorded: $(cat "$work/run.err")"; exit 1; }
kept=$(sed -nE 's/^quib: recorded ([0-9]+) frames into .*/\1/p' <<<"$line")
left_out=$(sed -nE 's/^quib: recorded [0-9]+ frames into .*; ([0-9]+) more were shown than the encoder could keep$/\1/p' \
  <<<"$line")
in_clip=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$clip")
[ "$in_clip" = "$kept" ] || fail "the clip holds ${in_clip:-no} frames, not the $kept the line says were kept"
if [ -z "$left_out" ]; then
  [ "$kept" -eq "$flips" ] || fail "$kept of $flips flips kept, and the line doesn't say how many were left out: $line"
  [ "$status" -eq 0 ] && skip "the encoder kept all $flips flips on a processor shared three ways: none left out to count"
else
  [ $((kept + left_out)) -eq "$flips" ] ||
    fail "$kept kept and $left_out left out are not the $flips flips shown: $line"
fi
[ "$status" -eq 0 ] && echo "ok: $kept of $flips flips kept, and the end's line says ${left_out:-?} were left out"
stop_x
exit "$status"
