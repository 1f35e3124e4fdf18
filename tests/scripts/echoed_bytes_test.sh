#!/usr/bin/env bash
# What quib echoes from outside, and how it reads its settings file, as a table: every
# byte of a value, DISPLAY or a folder is shown escaped when it is not printable
# (control bytes, DEL, bytes that are no UTF-8, bidirectional and other invisible
# characters), so that nothing reaches the terminal but text; the settings file is
# opened once without blocking and judged by what was opened, a byte-order mark
# before it is skipped, a default folder that can't be searched is no file, and a
# file that can't be read says why. Recording's lines escape the clip's path as
# capture's do, and name its setting as it was given (--record=, QUIB_RECORD=, the
# file's line).
#   $1: the quib executable  $2: the source tree
# labels: end-to-end
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
chmod 755 "$work"  # the rows run as nobody go in here too

# As another user, for the rows about permissions (they don't bind root).
as_nobody=()
if [ "$(id -u)" -eq 0 ]; then
  as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi

# shellcheck source=lib/rows.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/rows.sh"
# conf FORMAT [ARG...]: writes the default settings file with printf (\xNN bytes).
row_functions='conf() { mkdir -p "$HOME/.config/quib" && printf "$@" >"$HOME/.config/quib/quib.conf"; }'

# Echoed bytes.
row "an escape sequence in DISPLAY" 2 \
  'quib: --window asks for a window: no display at DISPLAY=:99\x1b[2J (*)' \
  'DISPLAY=$'"'"':99\e[2J'"'"' quib --window'
row "a right-to-left override in DISPLAY" 2 \
  'quib: no display at DISPLAY=:99\u202e0 (*); --headless runs without a window' \
  'DISPLAY=$(printf ":99\xe2\x80\xae0") quib'
row "a right-to-left override in the capture folder" 2 \
  'quib: --capture=none/\u202ex: the folder none does not exist' \
  'quib --headless --frames=1 --capture=$(printf "none/\xe2\x80\xaex")'
row "a bidi isolate in a folder named in the file" 2 \
  'quib: */.config/quib/quib.conf:1: capture = none/\u2067x: the folder none does not exist' \
  'conf "capture = none/\xe2\x81\xa7x\n"; quib --headless --frames=1'
row "bytes that are no UTF-8 in a key" 2 \
  'quib: */.config/quib/quib.conf:1: unknown key "fr\xffames" (quib --help lists them)' \
  'conf "fr\xffames = 1\n"; quib --headless'
row "a zero-width space in a key" 2 \
  'quib: */.config/quib/quib.conf:1: unknown key "\u200bframes" (quib --help lists them)' \
  'conf "\xe2\x80\x8bframes = 1\n"; quib --headless'
# Recording speaks as capture does: the clip's path escaped, its source named as typed.
row "a right-to-left override in --record's folder" 2 \
  'quib: --record=none/\u202eq.gif: No such file or directory' \
  'quib --headless --frames=3 --record=$(printf "none/\xe2\x80\xaeq.gif")'
row "bytes that are no UTF-8 in QUIB_RECORD, which is named" 2 \
  'quib: QUIB_RECORD=none/\xffq.gif: No such file or directory' \
  'QUIB_RECORD=$(printf "none/\xffq.gif") quib --headless --frames=3'
row "record in the settings file is named by its line" 2 \
  'quib: */.config/quib/quib.conf:1: record = none/\u202eq.gif: No such file or directory' \
  'conf "record = none/\xe2\x80\xaeq.gif\n"; quib --headless --frames=3'
row "a right-to-left override in the clip recorded" 0 'quib: recorded 3 frames into \u202ed/q.gif' \
  'mkdir "$(printf "\xe2\x80\xaed")"; quib --headless --frames=3 --record="$(printf "\xe2\x80\xaed/q.gif")"'
row "an unknown variable with a C1 control" 2 'quib: unknown setting QUIB_\u009bX (known: *)' \
  'env "$(printf "QUIB_\xc2\x9bX=1")" "$QUIB" --headless'

# The settings file.
row "a byte-order mark before the first key" 0 "" \
  'conf "\xef\xbb\xbfframes = 2\nvideo = headless\n"; quib'
row "a FIFO as the settings file is refused at once" 2 \
  'quib: the settings file fifo can'"'"'t be read: not a regular file' \
  'mkfifo fifo && quib --headless --config=fifo'
# A regular file and a FIFO swapped in turn under the file's name as fast as rename
# goes: a check by name and then an open by name would, now and then, open the FIFO
# and wait for a writer for ever.
row "a FIFO swapped in for the file never blocks the start" 0 "" '
mkdir -p .config/quib && printf "frames = 1\nvideo = headless\n" >plain && mkfifo pipe
python3 -c "
import os
conf, spare = \".config/quib/quib.conf\", \".config/quib/spare\"
while True:
    for source in (\"plain\", \"pipe\"):
        os.link(source, spare)
        os.rename(spare, conf)
" & swapper=$!
hung=0 ran=0
for _ in $(seq 200); do
  timeout -s KILL 2 "$QUIB" >/dev/null 2>&1
  case $? in 137) hung=$((hung + 1)) ;; 0) ran=$((ran + 1)) ;; esac
done
kill $swapper; wait $swapper 2>/dev/null
[ $hung -eq 0 ] || { echo "$hung of 200 starts hung" >&2; exit 1; }
[ $ran -gt 0 ] || { echo "none of 200 starts ran" >&2; exit 1; }'
# A default path that can't be looked up is no file; an explicit one stays strict.
row "a home folder that is a loop of links" 0 "" \
  'ln -s loop2 loop1 && ln -s loop1 loop2 && HOME=$PWD/loop1 "$QUIB" --headless --frames=1'
row "a home folder's name too long to look up" 0 "" \
  'HOME=/$(head -c 10054 /dev/zero | tr "\\0" a) "$QUIB" --headless --frames=1'
row "--config through a loop of links" 2 \
  "quib: the settings file loop1/quib.conf can't be read: Too many levels of symbolic links" \
  'ln -s loop2 loop1 && ln -s loop1 loop2 && quib --headless --frames=1 --config=loop1/quib.conf'
row "a folder as the settings file" 2 \
  'quib: the settings file folder can'"'"'t be read: a folder, not a file' \
  'mkdir folder && quib --headless --config=folder'
if [ ${#as_nobody[@]} -gt 0 ] || [ "$(id -u)" -ne 0 ]; then
  row "a default settings folder that can't be searched is no file" 0 "" \
    'mkdir -p .config/quib && chmod 0 .config; '"${as_nobody[*]}"' "$QUIB" --headless --frames=1'
  row "a settings file that can't be read says why" 2 \
    'quib: the settings file */.config/quib/quib.conf can'"'"'t be read: Permission denied' \
    'conf "frames = 1\n" && chmod 0 .config/quib/quib.conf; '"${as_nobody[*]}"' "$QUIB" --headless'
else
  echo "skipped: the permission rows (root without setpriv)"
fi

exit "$status"
