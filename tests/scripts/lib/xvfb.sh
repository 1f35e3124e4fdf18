# Shared by the Xvfb scripts and the window's benchmarks: sourced, not run, after
# lib/script.sh, whose $work it uses; sets xvfb_pid, wm_pid and DISPLAY.

# Under the sanitizer build: SDL loads Mesa's software GL driver and D-Bus, which keep
# memory until exit, and the driver is unloaded before LeakSanitizer reports it, so
# leak reports are off for the windowed runs only (quib's own leaks: the headless
# runs and valgrind).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The demo sees only what each case gives it, and SDL only the Xvfb screen.
for variable in $(compgen -e | grep '^QUIB_'); do unset "$variable"; done
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# skip_without_xvfb: ends the script as skipped (77) on a machine without Xvfb.
skip_without_xvfb() {
  skip_without Xvfb xvfb
}

# start_x [WxH [DEPTH]]: an Xvfb screen (1280x1024 and 24 bits deep unless given) on
# a display number of its own choosing. -noreset: by default the server starts afresh
# each time its last client leaves (the demo ending, an xwininfo poll), and a client
# that connects while it does is dropped, so the next demo found "x11 not available"
# now and then. -r: no auto-repeat, so that a press whose release a loaded machine
# delivers late is not taken for a key held down (a second Pause resumes the demo).
start_x() {
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x${2:-24}" -nolisten tcp -noreset -r >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  poll 20 has_file "$work/display" || { echo "FAIL: Xvfb did not start within 20 s"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -1 "$work/display")"
}

# start_wm: openbox on the screen, a reparenting window manager (sets wm_pid).
start_wm() {
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  # 20 s: a loaded machine is slow to start it.
  poll 20 wm_running && return
  echo "FAIL: openbox did not start within 20 s"; cat "$work/wm.log"; exit 1
}

# wm_running: a window manager has claimed the screen.
wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# wait_window TITLE [SECONDS]: the id of a mapped, visible window whose title matches
# the regular expression, in $wid, once one is there (30 s unless given); status 1
# and an empty $wid when none came.
wait_window() {
  wid=$(timeout "${2:-30}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1)
  [ -n "$wid" ]
}

# window_size WID: the inner size of the window, WxH.
window_size() {
  xwininfo -id "$1" | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h}'
}

# sized WID WxH: the window is that size inside.
sized() { [ "$(window_size "$1")" = "$2" ]; }

# has_box TITLE: a message box with that title is on the screen (the boxes carry no
# class, which tells them from the demo's own window).
has_box() { xwininfo -root -tree 2>/dev/null | grep -q "\"$1\": ()"; }

# press NAME KEY PATTERN: presses KEY in the window $wid and waits until the demo's
# standard error, $work/NAME.err, has one more line matching the extended regular
# expression than before (30 s), the last of them left in $line.
press() {
  local name=$1 key=$2 pattern=$3 before
  before=$(grep -cE "$pattern" "$work/$name.err")
  xdotool key --window "$wid" "$key"
  poll 30 more_lines "$work/$name.err" "$pattern" "$before" && return 0
  fail "$name: $key made no line /$pattern/ in 30 s"
  return 1
}

# more_lines FILE PATTERN N: FILE has more than N lines matching PATTERN; the last is
# left in $line.
more_lines() {
  [ "$(grep -cE "$2" "$1")" -gt "$3" ] || return 1
  line=$(grep -E "$2" "$1" | tail -1)
}

# stop_x: ends the X server start_x started, and waits for it, so that another may
# start (lib/script.sh ends whatever still runs at exit).
stop_x() {
  [ -n "${xvfb_pid:-}" ] || return 0
  kill -TERM "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}
