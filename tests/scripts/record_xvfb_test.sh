#!/usr/bin/env bash
# The record key in a real window: Shift+F12 starts a clip into the videos folder's
# quib folder (the title says "recording" meanwhile), Shift+F12 two seconds later
# ends it and says its path; the clip decodes to the frames the same run captured,
# each equal to the frame on screen at its time (APNG) or within 40 dB of it (MP4,
# the key's default). Escape two seconds after Shift+F12 ends the demo and leaves a
# whole clip of the frames shown in those two seconds, and so does a SIGHUP.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window slow pixels
set -u
quib=$1
clip_check=$(dirname "$quib")/tests/quib-clip-check

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xdotool xdotool
[ -x "$clip_check" ] || { echo "SKIP: $clip_check is not built (no FFmpeg development files)"; exit 77; }

# run NAME FORMAT END: the demo in a window capturing every frame, its videos folder
# its own, on a screen of its own; Shift+F12, two seconds, then END (shift+F12 or Escape). Sets $clip and
# $first, the clip's first frame. END may be a signal (SIGHUP), sent to the demo.
run() {
  local name=$1 format=$2 end=$3 title
  # A screen of its own for each run, as the other window scripts give theirs.
  stop_x
  start_x 1280x1024
  mkdir -p "$work/$name/frames" "$work/$name/videos" "$work/$name/home"
  env QUIB_VIDEO=window QUIB_WINDOWED=1 QUIB_CAPTURE="$work/$name/frames" QUIB_RECORD_FORMAT="$format" \
    XDG_VIDEOS_DIR="$work/$name/videos" HOME="$work/$name/home" "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quib Is Best' | head -1)
  [ -n "$wid" ] || { fail "$name: no window appeared in 60 s"; cat "$work/$name.err"; return 1; }
  xdotool windowfocus --sync "$wid"
  xdotool key --window "$wid" shift+F12
  wait_line "$name" '^quib: recording from frame [0-9]+ into ' || return 1
  first=$(sed -E 's/^quib: recording from frame ([0-9]+) into .*/\1/' <<<"$line")
  clip=$(sed -E 's/^quib: recording from frame [0-9]+ into (.*) \(Shift\+F12 ends it\)$/\1/' <<<"$line")
  case $clip in "$work/$name/videos/quib/quib-"*"-frame-$(printf '%06d' "$first").$format") ;;
    *) fail "$name: the clip $clip is not the videos folder's quib-DATE-frame-N.$format" ;;
  esac
  sleep 1
  title=$(xdotool getwindowname "$wid")
  [[ "$title" == *recording* ]] || fail "$name: the title while recording is '$title'"
  sleep 1
  case $end in
    SIG*) kill -"${end#SIG}" "$quib_pid" ;;
    *) xdotool key --window "$wid" "$end" ;;
  esac
  wait_line "$name" "^quib: recorded [0-9]+ frames into $clip" || return 1
  [ "$end" != shift+F12 ] || xdotool key --window "$wid" Escape
  end_quib "$name" 60 "$end" || return 1
  [ "$ended" -eq 0 ] || fail "$name: exit status $ended"
  [ -f "$clip" ] || { fail "$name: no clip at $clip"; return 1; }
}

# about_two_seconds NAME OUT: the clip's length, from quib-clip-check's first line,
# spans the frames the run said it recorded, at 60 a second, and no more than the
# two seconds' wait allows. Not "at least 1.5 s": a loaded machine flips fewer than
# 60 times a second, and the demo, paced by its flips, shows fewer frames then.
about_two_seconds() {
  local length recorded
  length=$(sed -nE 's/^frames [0-9]+ length ([0-9.]+)$/\1/p' <<<"$2")
  recorded=$(sed -nE 's/^quib: recorded ([0-9]+) frames into .*/\1/p' "$work/$1.err" | head -1)
  awk -v l="$length" -v n="${recorded:-0}" 'BEGIN { exit !(n > 0 && l >= n / 60 - 0.02 && l <= 3.0) }' ||
    fail "$1: the clip lasts ${length:-?} s, not the ${recorded:-?} frames recorded in about 2"
}

if run apng apng shift+F12; then
  if out=$("$clip_check" "$clip" "$work/apng/frames" "$first" 2>&1); then
    echo "ok: apng: every frame of the clip is the frame captured at its time ($(head -1 <<<"$out"))"
  else
    fail "apng: $out"
  fi
  about_two_seconds apng "$out"
fi

if run mp4 mp4 Escape; then
  if out=$("$clip_check" "$clip" "$work/mp4/frames" "$first" 2 40 2>&1); then
    echo "ok: mp4: ended by Escape, the clip is whole and within 40 dB ($(tr '\n' ' ' <<<"$out"))"
  else
    fail "mp4: $out"
  fi
  about_two_seconds mp4 "$out"
fi

# A terminal's hang-up while the record key's clip records: the clip is finished
# and kept, and the run ends as a close request does.
if run hup mp4 SIGHUP; then
  if out=$("$clip_check" "$clip" "$work/hup/frames" "$first" 2 40 2>&1); then
    echo "ok: hup: ended by SIGHUP, the clip is whole and within 40 dB ($(tr '\n' ' ' <<<"$out"))"
  else
    fail "hup: $out"
  fi
  about_two_seconds hup "$out"
fi

stop_x
exit "$status"
