#!/usr/bin/env bash
# Where F12's screenshot and Shift+F12's clip go, in a real window, one row a run:
# the pictures and videos folders' quib/ (a missing desktop folder made, and said);
# the folders the desktop's user-dirs.dirs names (a line with a NUL ignored, and said
# once); the current folder, with the reason
# said for both keys, only when the home can't be written; and the screenshot-folder
# and record-folder settings, by option and by variable. Where a folder could be had,
# nothing lands in the current folder. Where no folder, or no thread, can be had for
# a clip, Shift+F12 says it can't record and the demo goes on.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window slow
set -u
# Absolute: the demo runs from a folder of its own.
quib=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xdotool xdotool
need prlimit util-linux

# As root a folder's mode binds only another user: the demo runs as nobody then.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  chmod 0711 "$work"
  "${as_user[@]}" test -x "$quib" || skip "nobody can't run $quib from where it lies"
fi

# prepare NAME: the row's home and current folder, both the demo's to write.
prepare() {
  mkdir -p "$work/$1/home" "$work/$1/here"
  chmod 0777 "$work/$1" "$work/$1/home" "$work/$1/here"
  row_env=()
  row_failures=$failures
}

# run NAME ARGUMENTS...: the demo in a window on a screen of its own, its home
# $work/NAME/home and its current folder $work/NAME/here, with the settings the row
# put in $row_env; F12, then Shift+F12 twice, then Escape. Sets $shot and $clip to
# the paths the lines gave, $shot_line and $clip_line to the lines.
run() {
  local name=$1
  shift
  stop_x
  start_x 1280x1024
  shot= clip= shot_line= clip_line=
  env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/$name/home" QUIB_VIDEO=window QUIB_WINDOWED=1 \
    QUIB_RECORD_FORMAT=gif "${row_env[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
    bash -c 'cd "$1" && shift && exec "$@"' - "$work/$name/here" "${as_user[@]}" "$quib" "$@" \
    >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  wait_window '^Quib Is Best' 60 || { fail "$name: no window appeared: $(cat "$work/$name.err")"; return 1; }
  if press "$name" F12 '^quib: screenshot of frame [0-9]+: '; then
    shot_line=$line
    shot=$(sed -E 's/^quib: screenshot of frame [0-9]+: //' <<<"$line")
  fi
  if press "$name" shift+F12 '^quib: recording (from frame|not started)'; then
    clip_line=$line
    clip=$(sed -nE 's/^quib: recording from frame [0-9]+ into (.*) \(Shift\+F12 ends it\)$/\1/p' <<<"$line")
    [ -z "$clip" ] || press "$name" shift+F12 '^quib: recorded [0-9]+ frames into '
  fi
  # The window may be gone before xdotool's key-up: its complaint is no failure.
  xdotool key --window "$wid" Escape 2>/dev/null
  end_quib "$name" 30
  [ "$ended" -eq 0 ] || fail "$name: exit status $ended: $(cat "$work/$name.err")"
}

# The clips need FFmpeg's libraries, which a build may do without.
clips=1

# expect NAME WHAT PATH FOLDER [SAID]: the file the line gave is a file in FOLDER (.,
# the run's current folder); the lines hold SAID when given.
expect() {
  local name=$1 what=$2 path=$3 folder=$4 said=${5:-} said_line file=$3
  [ "$what" = screenshot ] && said_line=$shot_line || said_line=$clip_line
  if [ "$what" = clip ] && [ -z "$clip" ] && [[ "$clip_line" == *"needs FFmpeg"* ]]; then
    clips=
    echo "skip: $name: the clip: $clip_line"
    return
  fi
  [ "$folder" = . ] && file=$work/$name/here/$path
  case $path in
    "$folder"/quib-*) has_file "$file" || fail "$name: no $what at $file" ;;
    *) fail "$name: the $what is '$path', not in $folder: $said_line" ;;
  esac
  [ -z "$said" ] || grep -qF -- "$said" "$work/$name.err" ||
    fail "$name: the $what's lines do not say '$said': $(cat "$work/$name.err")"
}

# nothing_here NAME: the current folder is as the run found it, empty.
nothing_here() {
  [ -z "$(ls -A "$work/$1/here")" ] || fail "$1: files in the current folder: $(ls -A "$work/$1/here")"
}

# ok NAME: the row's lines, when it failed nothing since it started.
ok() {
  [ "$failures" -eq "$row_failures" ] || return 0
  echo "ok: $1:"
  grep -E '^quib: (screenshot|clip|record|made)' "$work/$1.err" | sed 's/^/    /'
}

# desktop_row NAME PICTURES VIDEOS: the home's pictures and videos folders (relative to
# it) are not there: both are made, with their quib/, and the lines say so.
desktop_row() {
  local name=$1 h=$work/$1/home
  if run "$name"; then
    expect "$name" screenshot "$shot" "$h/$2/quib" "quib: made $h/$2 for the screenshots"
    expect "$name" clip "$clip" "$h/$3/quib" "quib: made $h/$3 for the clips"
    nothing_here "$name"
    ok "$name"
  fi
}

# The home has no Pictures or Videos.
prepare made
desktop_row made Pictures Videos

# The desktop's own file names the folders, which are not there yet.
prepare user-dirs
mkdir -p "$work/user-dirs/home/.config"
# shellcheck disable=SC2016 # $HOME is the file's own, for the demo to read
printf 'XDG_PICTURES_DIR="$HOME/Bilder"\nXDG_VIDEOS_DIR="$HOME/Filme"\n' >"$work/user-dirs/home/.config/user-dirs.dirs"
desktop_row user-dirs Bilder Filme

# A NUL in the pictures folder's line: the line is ignored, and said once; the
# screenshot goes to the pictures folder there would be without it, never to the
# folder the name is cut to.
name=nul-in-user-dirs
prepare $name
h=$work/$name/home
mkdir -p "$h/.config"
# shellcheck disable=SC2016 # $HOME is the file's own, for the demo to read
printf 'XDG_PICTURES_DIR="$HOME/a\0b"\nXDG_VIDEOS_DIR="$HOME/Filme"\n' >"$h/.config/user-dirs.dirs"
if run $name; then
  expect $name screenshot "$shot" "$h/Pictures/quib"
  expect $name clip "$clip" "$h/Filme/quib"
  said="quib: $h/.config/user-dirs.dirs:1: XDG_PICTURES_DIR names a folder with a control byte in it; the line is ignored"
  [ "$(grep -cxF "$said" "$work/$name.err")" = 1 ] || fail "$name: not one line '$said': $(cat "$work/$name.err")"
  [ ! -e "$h/a" ] || fail "$name: $h/a was made"
  nothing_here $name
  ok $name
fi

# A home the demo can't write: both files go to the current folder, and both say why.
name=unwritable-home
prepare $name
h=$work/$name/home
chmod 0555 "$h"
if run $name; then
  expect $name screenshot "$shot" "." "not in $h/Pictures/quib: Permission denied"
  expect $name clip "$clip" "." "not in $h/Videos/quib: Permission denied"
  ok $name
fi

# The settings, by option and by variable: their folders' last part is made, and no
# desktop folder is.
for how in option variable; do
  name=settings-by-$how
  prepare $name
  h=$work/$name/home
  if [ $how = option ]; then
    run $name --screenshot-folder="$work/$name/shots" --record-folder="$work/$name/clips"
  else
    row_env=(QUIB_SCREENSHOT_FOLDER="$work/$name/shots" QUIB_RECORD_FOLDER="$work/$name/clips")
    run $name
  fi || continue
  expect $name screenshot "$shot" "$work/$name/shots" "quib: made $work/$name/shots for the screenshots"
  expect $name clip "$clip" "$work/$name/clips" "quib: made $work/$name/clips for the clips"
  [ -z "$(ls -A "$h")" ] || fail "$name: a desktop folder was made: $(ls -A "$h")"
  nothing_here $name
  ok $name
done

# title_has WORDS: the window's title holds WORDS.
title_has() { [[ "$(xdotool getwindowname "$wid" 2>/dev/null)" == *"$1"* ]]; }

# goes_on NAME SAID [PREFIX...]: the demo in a window (started through PREFIX) whose
# Shift+F12 can't record: it says SAID, the title says it can't record, and the demo
# goes on: F12 after it shows a later frame, and Escape ends the run with status 0.
goes_on() {
  local name=$1 said=$2 before= after=
  shift 2
  mkdir -m 0777 "$work/$name/shots"
  stop_x
  start_x 1280x1024
  env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/$name/home" QUIB_VIDEO=window QUIB_WINDOWED=1 \
    QUIB_RECORD_FORMAT=gif ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
    bash -c 'cd "$1" && shift && exec "$@"' - "$work/$name/here" "${as_user[@]}" "$@" "$quib" \
    --screenshot-folder="$work/$name/shots" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  if ! wait_window '^Quib Is Best' 60; then
    fail "$name: no window appeared: $(cat "$work/$name.err")"
    return
  fi
  press "$name" F12 '^quib: screenshot of frame [0-9]+: ' && before=$(sed -E 's/^quib: screenshot of frame ([0-9]+): .*/\1/' <<<"$line")
  if press "$name" shift+F12 '^quib: recording (from frame|not started)'; then
    [ "$line" = "$said" ] || fail "$name: Shift+F12 said: $line"
  fi
  poll 10 title_has "can't record" || fail "$name: the title is '$(xdotool getwindowname "$wid" 2>/dev/null)'"
  press "$name" F12 '^quib: screenshot of frame [0-9]+: ' && after=$(sed -E 's/^quib: screenshot of frame ([0-9]+): .*/\1/' <<<"$line")
  [ "${after:-0}" -gt "${before:-0}" ] || fail "$name: the demo did not go on: frame ${before:-?}, then ${after:-?}"
  xdotool key --window "$wid" Escape 2>/dev/null
  end_quib "$name" 30
  [ "$ended" -eq 0 ] || fail "$name: exit status $ended: $(cat "$work/$name.err")"
}

# Nowhere for a clip: the home and the current folder can't be written.
name=nowhere
prepare $name
chmod 0555 "$work/$name/home" "$work/$name/here"
goes_on $name "quib: recording not started: $work/$name/home/Videos/quib: Permission denied; .: not writable"
ok $name

# No thread for the clip's encoder, under a limit on processes: the window still
# comes up (its GL driver left out under the limit), and the clip is refused in words.
name=no-thread
prepare $name
no_thread="no thread for the encoder: Resource temporarily unavailable"
goes_on $name "quib: recording not started: $work/$name/home/Videos/quib: $no_thread; .: $no_thread" \
  prlimit --nproc=1 --
ok $name

stop_x
[ -n "$clips" ] || echo "the clips were skipped: this quib records nothing"
exit "$status"
