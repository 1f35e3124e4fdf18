#!/usr/bin/env bash
# The first minutes of a new user, as a table: each row runs the executable as typed
# at a shell (no display unless the row names one, a home of its own with no settings
# file unless the row writes one) and holds its exit status and its whole standard
# error to what the row says. A refusal is one line naming what was typed: the option
# as written, the variable, or FILE:LINE.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end
set -u
quib=$1
top=$2

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"

# shellcheck source=lib/rows.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/rows.sh"
# conf LINE...: writes the default settings file.
row_functions='conf() { mkdir -p "$HOME/.config/quib" && printf "%s\n" "$@" >"$HOME/.config/quib/quib.conf"; }'

nl=$'\n'
dead=:59999  # no X server listens there, as a stale DISPLAY after ssh names one

# No run nobody can see.
row "no display, nothing asked" 2 \
  "quib: no display: DISPLAY and WAYLAND_DISPLAY are unset; --headless runs without a window" \
  'quib --frames=2'
row "a dead display, nothing asked" 2 \
  "quib: no display at DISPLAY=$dead (*); --headless runs without a window" \
  "DISPLAY=$dead quib --frames=2"
row "a dead display, --window" 2 "quib: --window asks for a window: no display at DISPLAY=$dead (*)" \
  "DISPLAY=$dead quib --window --frames=2"
row "the file asks for a window" 2 \
  "quib: */.config/quib/quib.conf:1: video = window asks for a window: no display: DISPLAY and WAYLAND_DISPLAY are unset" \
  'conf "video = window"; quib --frames=2'
row "no window module" 2 \
  "quib: the window module quib-window.so can't be loaded (searched */alone/ and */alone/../lib/quib/); --headless runs without a window" \
  'mkdir alone && cp "$QUIB" alone/quib && DISPLAY=:0 alone/quib --frames=2'
row "headless asked, by option" 0 "" 'quib --headless --frames=2'
row "headless asked, by variable" 0 "" 'QUIB_VIDEO=headless quib --frames=2'
row "headless asked, in the file" 0 "" 'conf "video = headless"; quib --frames=2'

# Refusals name what was typed.
row "a capture folder that can't be made, by option" 2 \
  "quib: --capture=/nonexistent/frames: the folder /nonexistent does not exist" \
  'quib --headless --frames=1 --capture=/nonexistent/frames'
row "a capture folder that can't be made, in the file" 2 \
  "quib: */.config/quib/quib.conf:2: capture = /nonexistent/frames: the folder /nonexistent does not exist" \
  'conf "video = headless" "capture = /nonexistent/frames"; quib --frames=1'
row "a capture folder that can't be made, by variable" 2 \
  "quib: QUIB_CAPTURE=/nonexistent/frames: the folder /nonexistent does not exist" \
  'QUIB_CAPTURE=/nonexistent/frames quib --headless --frames=1'
row "a value-taking option without its value" 2 \
  "quib: --capture needs a folder: --capture=DIR (quib --help lists the options)" \
  'quib --capture --headless'
row "a number option without its value" 2 \
  "quib: --frames needs a number: --frames=N (quib --help lists the options)" \
  'quib --headless --frames 2'
row "--help=1" 2 "quib: --help takes no value (quib --help lists the options)" 'quib --help=1'
row "--version=2" 2 "quib: --version takes no value (quib --help lists the options)" 'quib --version=2'
row "-- ends the options" 0 "" 'quib --headless --frames=2 -- --bogus stray'
row "a stray word before --" 2 "quib: unexpected argument \"stray\" (quib --help lists the options)" \
  'quib --headless stray -- --bogus'
row "capture-frames without capture, by option" 2 \
  "quib: --capture-frames=1-5 only matters with capture: give --capture=DIR as well" \
  'quib --headless --frames=5 --capture-frames=1-5'
row "capture-frames without capture, in the file" 2 \
  "quib: */.config/quib/quib.conf:1: capture-frames = 2 only matters with capture: give --capture=DIR as well" \
  'conf "capture-frames = 2"; quib --headless --frames=5'
row "a comment after a value" 2 \
  "quib: */.config/quib/quib.conf:1: comments take a whole line: \"scale = fit # sharp\" (quote a value that holds \" #\")" \
  'conf "scale = fit # sharp"; quib --headless --frames=1'
row "a # inside a folder's name is the name's" 0 "" \
  'conf "capture = shots#1"; quib --headless --frames=2 && [ -e "shots#1/000002.png" ]'
row "~/ in the file is the home folder" 0 "" \
  'conf "capture = ~/shots"; cd / && quib --headless --frames=2 && [ -e "$HOME/shots/000002.png" ]'
row "a missing capture folder is made" 0 "" \
  'quib --headless --frames=3 --capture=new && [ -e new/000003.png ] && [ "$(stat -c %a new)" = "$(printf "%o" $((0777 & ~$(umask))))" ]'
row "only the last component is made" 2 \
  "quib: --capture=a/b/c: the folder a/b does not exist" \
  'quib --headless --frames=1 --capture=a/b/c'
row "--version into a closed standard output" 1 "quib: write error: standard output is closed" \
  'quib --version >&-'
row "--help into a full disk" 1 "quib: write error: No space left on device" 'quib --help >/dev/full'

# Quiet by default: only what was not asked for.
row "a good headless run says nothing" 0 "" 'quib --headless --frames=30'
# Ctrl+C ends these: by the close request (status 0), or on a loaded machine by the
# signal itself when the loop takes more than a second to see it (130).
stopped='s=$?; [ $s -eq 0 ] || [ $s -eq 130 ]'
row "--quiet says nothing, even for ever" 0 "" 'timeout --preserve-status -s INT 2 "$QUIB" --headless --quiet; '"$stopped"
row "-q is --quiet" 0 "" 'timeout --preserve-status -s INT 2 "$QUIB" --headless -q; '"$stopped"
row "headless for ever says how to stop" 0 "quib: showing nothing and running until stopped: Ctrl+C ends it*" \
  'timeout --preserve-status -s INT 2 "$QUIB" --headless; '"$stopped"
row "--quiet keeps the errors" 2 "quib: --scale=huge is not valid: want auto, integer or fit (quib --help lists the options)" \
  'quib -q --headless --scale=huge'
row "--print-settings writes a file quib reads back" 0 "" \
  'QUIB_SCALE=fit quib --frames=9 --print-settings >printed && grep -qx "# from QUIB_SCALE=fit" printed &&
   grep -qx "scale = fit" printed && grep -qx "frames = 9" printed && grep -qx "# from --frames=9" printed &&
   mkdir -p .config/quib && cp printed .config/quib/quib.conf && quib --headless --print-settings >again &&
   grep -qx "# from $HOME/.config/quib/quib.conf:[0-9]*" again && grep -qx "scale = fit" again'

# What --print-settings writes reads back as it was, whatever the value: one row a
# kind of value that would not read back bare.
row_functions=$row_functions'
# round_trips OPTION: printed, read back as --config and printed again, the same values.
round_trips() {
  "$QUIB" --headless "$1" --print-settings >p.conf || return
  "$QUIB" --headless --config=p.conf --print-settings >q.conf || return
  diff <(grep -v "^#" p.conf) <(grep -v "^#" q.conf) >&2
}'
for value in "a #1" " blanks at both ends " "~/shots"; do
  row "--print-settings reads back: capture = $(printf %q "$value")" 0 "" "round_trips --capture=$(printf %q "$value")"
done

exit "$status"
