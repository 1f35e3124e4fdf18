#!/usr/bin/env bash
# Paused costs nothing and says what it did, in a real window under Xvfb, one row a
# case: input that reaches the queue while paused is folded (a storm of mouse moves
# leaves the memory where it was); the held frame is presented again only when the
# window needs it (the X requests that draw it, counted by xtrace between the demo
# and the server); every F12 while paused leaves a file of its own, though the held
# frame and the second are the same; a pictures folder that fails sends the shot to
# the current folder and says why.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window
set -u
quib=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the demo runs in a folder of its own

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
for tool in xdotool xtrace python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (.ci/run installs it)"; exit 1; }
done
start_x 1280x1024
real_display=$DISPLAY
mkdir -p "$work/home"
export HOME=$work/home
unset XDG_PICTURES_DIR XDG_CONFIG_HOME

# key KEY: pressed on the keyboard (XTEST), into the demo's window, which has the
# focus: events xdotool sends to a window carry no time, so a press following a
# release of the same key looks to SDL like the keyboard's own repeat.
key() { xdotool key "$1"; }

# run_paused NAME [xtrace] VAR=VALUE...: the demo in a 640x480 window of its own
# folder ($work/NAME), its standard error in $work/NAME.err, paused once its window
# shows; with xtrace, its X requests are written to $work/NAME.trace (the demo's
# pid is then xtrace's child).
run_paused() {
  local name=$1 traced=0
  shift
  [ "${1:-}" = xtrace ] && { traced=1; shift; }
  mkdir -p "$work/$name"
  if [ $traced = 1 ]; then
    # The fake display beside the real one, a number no other server takes.
    local fake=":$((${real_display#:} + 500))"
    (cd "$work/$name" && exec env "$@" xtrace -d "$real_display" -D "$fake" -n -o "$work/$name.trace" -- \
      "$quib" --window) 2>"$work/$name.err" &
  else
    (cd "$work/$name" && exec env "$@" "$quib" --window) 2>"$work/$name.err" &
  fi
  quib_pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quib Is Best$' | head -1)
  [ -n "$wid" ] || { fail "$name: no window appeared: $(cat "$work/$name.err")"; return 1; }
  demo_pid=$quib_pid
  [ $traced = 1 ] && demo_pid=$(pgrep -P "$quib_pid" -x quib)
  xdotool windowfocus --sync "$wid"
  key Pause
  wait_line "$name" '^quib: paused at frame '
}

# wait_line NAME PATTERN [COUNT]: until standard error has COUNT (1) lines matching
# the extended regular expression (30 s).
wait_line() {
  for _ in $(seq 600); do
    [ "$(grep -cE "$2" "$work/$1.err")" -ge "${3:-1}" ] && return 0
    sleep 0.05
  done
  fail "$1: no line /$2/ on standard error in 30 s"
  return 1
}

# stop NAME: Escape ends the paused demo with status 0.
stop() {
  key Escape
  wait "$quib_pid"
  local code=$?
  quib_pid=
  [ "$code" -eq 0 ] || fail "$1: exit status $code after Escape"
}

# presents NAME: how many requests that draw into a window the demo has made.
presents() { grep -c 'PutImage' "$work/$1.trace"; }

# rss_kb PID: the process's resident memory.
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# --- the rows ---------------------------------------------------------------------

# Each mouse move posted two messages that nothing read while paused: 100,000 moves
# would queue 200,000 messages, 9.6 MB. Folded, the memory stays.
row_moves_fold() {
  # AddressSanitizer keeps what is freed in a quarantine of up to 256 MB, so there the
  # resident memory says nothing about what the queue holds.
  if ldd "$quib" 2>/dev/null | grep 'libasan' >/dev/null; then
    echo "skipped: E7's memory (a sanitizer build)"
    return
  fi
  run_paused moves || return
  local moves=100000 before after
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  before=$(rss_kb "$demo_pid")
  # The pointer over the window, one pixel on for each move.
  python3 - "$moves" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import ctypes, sys
moves, x, y, width, height = (int(a) for a in sys.argv[1:])
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
for i in range(moves):
    xtst.XTestFakeMotionEvent(display, -1, x + 1 + i % (width - 2), y + 1 + (i // (width - 2)) % (height - 2), 0)
    if i % 1000 == 999:
        x11.XSync(display, 0)
x11.XSync(display, 0)
PY
  # F12 comes after the moves: once its line is there, every move has been read.
  key F12
  wait_line moves '^quib: screenshot of frame '
  after=$(rss_kb "$demo_pid")
  # Queued, the moves' messages alone would take 96 bytes each; what SDL and Xlib
  # keep of the storm is far less, and doesn't grow with it.
  if [ $((after - before)) -lt $((moves * 96 / 1024)) ]; then
    echo "ok: E7: $moves mouse moves while paused: memory $before kB, then $after kB"
  else
    fail "E7: $moves mouse moves while paused grew the memory from $before kB to $after kB"
  fi
  stop moves
}

# The held frame was presented twenty times a second.
row_held_frame_presented_when_needed() {
  run_paused held xtrace || return
  sleep 0.5  # the pause's first moments
  local idle idle_after asked
  idle=$(presents held)
  sleep 2
  idle_after=$(presents held)
  if [ "$idle_after" -eq "$idle" ]; then
    echo "ok: E9: paused 2 s with nothing asking: no present"
  else
    fail "E9: paused 2 s with nothing asking: $((idle_after - idle)) presents"
  fi
  # A change of the window, or of the scale: drawn again, once for each.
  xdotool windowsize "$wid" 800 600
  key F9
  wait_line held '^quib: scale '
  sleep 1
  asked=$(presents held)
  if [ "$asked" -gt "$idle_after" ]; then
    echo "ok: E9: a resize and F9 while paused: the held frame drawn again ($((asked - idle_after)) presents)"
  else
    fail "E9: a resize and F9 while paused: the held frame was not drawn again"
  fi
  stop held
}

# Fourteen presses while paused wrote three files: the name is the second's and the
# held frame's, and each one written over the one before.
row_every_press_its_file() {
  mkdir -p "$work/pictures"
  run_paused presses XDG_PICTURES_DIR="$work/pictures" || return
  local n
  for n in $(seq 14); do
    key F12
    wait_line presses '^quib: screenshot of frame ' "$n" || break
  done
  local files
  files=$(find "$work/pictures/quib" -name 'quib-*-frame-*.png' | wc -l)
  if [ "$files" -eq 14 ]; then
    echo "ok: 14 F12 presses while paused: 14 screenshots said, 14 files"
  else
    fail "14 F12 presses while paused: $(grep -c '^quib: screenshot of frame' "$work/presses.err") said, $files files"
  fi
  stop presses
}

# A pictures folder that can't be had (a file where it should be): the shot lands
# in the current folder, and the line before it says why.
row_current_folder_says_why() {
  : >"$work/not-a-folder"
  run_paused fallback XDG_PICTURES_DIR="$work/not-a-folder" || return
  key F12
  wait_line fallback '^quib: screenshot of frame [0-9]+: ' || return
  local shots
  shots=$(find "$work/fallback" -maxdepth 1 -name 'quib-*-frame-*.png' | wc -l)
  if [ "$shots" -eq 1 ] && grep -qE "^quib: screenshot of frame [0-9]+ not in $work/not-a-folder/quib: Not a directory\$" \
    "$work/fallback.err"; then
    echo "ok: the pictures folder fails: the shot is in the current folder, and why is said"
  else
    fail "the pictures folder fails: $shots files in the current folder; said: $(cat "$work/fallback.err")"
  fi
  stop fallback
}

rows=(row_moves_fold row_held_frame_presented_when_needed row_every_press_its_file row_current_folder_says_why)
for row in "${rows[@]}"; do "$row"; done
exit $status
