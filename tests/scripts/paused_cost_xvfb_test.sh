#!/usr/bin/env bash
# Paused costs nothing and says what it did, in a real window under Xvfb, one row a
# case: input that reaches the queue while paused is folded (a second storm of mouse
# moves, three times the first, does not pile up beside it), and a key that comes
# behind a storm the demo could not read as it came is still taken; the held frame is
# presented again only when the window needs it (the X requests that draw it,
# counted by xtrace between the demo and the server); every F12 while paused leaves
# a file of its own, though the held frame and the second are the same; a pictures
# folder that fails sends the shot to the current folder and says why.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window
set -u
quib=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the demo runs in a folder of its own

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xdotool xdotool
need xtrace xtrace
need python3 python3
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

# storm MOVES: that many mouse moves over the window ($X, $Y, $WIDTH, $HEIGHT), one
# pixel on for each, 2,000 at a time: after each batch, once the server has taken
# it, the next waits until the demo's main thread ($demo_pid) sleeps and used no
# processor time for 30 ms, that is until it has read what came (60 s at most). The
# X library reads all the server has sent and keeps its queue's entries for reuse,
# so a storm that runs ahead of a demo starved of the processor leaves the memory
# as high as it got ahead, whatever folds. With "burst", the moves are sent without
# waiting for the demo (which may be stopped), then taken by the server.
storm() {
  python3 - "$1" "$X" "$Y" "$WIDTH" "$HEIGHT" "$demo_pid" "${2:-}" <<'PY'
import ctypes, sys, time
moves, x, y, width, height, pid = (int(a) for a in sys.argv[1:7])
burst = sys.argv[7] == "burst"
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))

def main_thread():
    with open(f"/proc/{pid}/task/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return fields[0], int(fields[11]) + int(fields[12])  # state, user + system ticks

def wait_idle():
    end = time.monotonic() + 60
    state, ticks = main_thread()
    while time.monotonic() < end:
        time.sleep(0.03)
        state, now = main_thread()
        if state == "S" and now == ticks:
            return
        ticks = now

for i in range(moves):
    xtst.XTestFakeMotionEvent(display, -1, x + 1 + i % (width - 2), y + 1 + (i // (width - 2)) % (height - 2), 0)
    if i % 2000 == 1999 or i == moves - 1:
        x11.XSync(display, 0)
        if not burst:
            wait_idle()
PY
}

# Input that nothing reads while paused must not pile up: each mouse move posted two
# messages, and SDL queued it twice. A storm of 100,000 moves, then one of 300,000,
# each ended by an F12 whose line says every move before it was read (2 minutes: a
# slow machine reads a storm late). A queue that keeps what the paused demo does not
# read holds at least a 48-byte message a move: the second storm would add 14 MB.
# What is held only until it is read stays for reuse, as high as one batch of the
# storm got ahead (under 1 MB), and was reached by the first storm already. So the
# second must add less than a third of a pile: 4,687 kB.
row_moves_fold() {
  # AddressSanitizer keeps what is freed in a quarantine of up to 256 MB, so there the
  # resident memory says nothing about what the queue holds.
  if ldd "$quib" 2>/dev/null | grep 'libasan' >/dev/null; then
    echo "skipped: E7's memory (a sanitizer build)"
    return
  fi
  run_paused moves || return
  local X Y WIDTH HEIGHT before first second
  eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  before=$(rss_kb "$demo_pid")
  storm 100000
  key F12
  wait_line moves '^quib: screenshot of frame ' 1 120 || { stop moves; return; }
  first=$(rss_kb "$demo_pid")
  storm 300000
  key F12
  wait_line moves '^quib: screenshot of frame ' 2 120 || { stop moves; return; }
  second=$(rss_kb "$demo_pid")
  local added=$((second - first)) allowed=$((300000 * 48 / 1024 / 3))
  if [ "$added" -lt "$allowed" ]; then
    echo "ok: E7: paused, memory $before kB, $first kB after 100,000 moves, $second kB after 300,000 more"
  else
    fail "E7: paused, memory $before kB, $first kB after 100,000 moves: 300,000 more added $added kB, not under $allowed"
  fi
  stop moves
}

# SDL's X11 driver reads all the server has sent in one pump, and its queue holds
# 65,535 entries: past them it drops what comes, keys too. The demo stopped (SIGSTOP,
# as a machine too busy to schedule it), 100,000 moves and then F12 reach the server;
# once it runs again, the F12 must still make its screenshot.
row_key_behind_storm() {
  run_paused burst || return
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  kill -STOP "$demo_pid"
  storm 100000 burst
  key F12
  kill -CONT "$demo_pid"
  if wait_line burst '^quib: screenshot of frame ' 1 120; then
    echo "ok: E7: F12 behind 100,000 moves the stopped demo could not read: its screenshot taken"
  else
    fail "E7: F12 behind 100,000 moves the stopped demo could not read was lost"
  fi
  stop burst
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

rows=(row_moves_fold row_key_behind_storm row_held_frame_presented_when_needed row_every_press_its_file row_current_folder_says_why)
for row in "${rows[@]}"; do "$row"; done
exit $status
