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
  command -v Xvfb >/dev/null && return
  echo "SKIP: no Xvfb on this machine (Debian package xvfb)"
  exit 77
}

# start_x [WxH [DEPTH]]: an Xvfb screen (1280x1024 and 24 bits deep unless given) on
# a display number of its own choosing. -noreset: by default the server starts afresh
# each time its last client leaves (the demo ending, an xwininfo poll), and a client
# that connects while it does is dropped, so the next demo found "x11 not available"
# now and then.
start_x() {
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x${2:-24}" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -1 "$work/display")"
}

# start_wm: openbox on the screen, a reparenting window manager (sets wm_pid).
start_wm() {
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 400); do  # 20 s: a loaded machine is slow to start it
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.05
  done
  echo "FAIL: openbox did not start within 20 s"; cat "$work/wm.log"; exit 1
}

# stop_x: ends the X server start_x started, and waits for it, so that another may
# start (lib/script.sh ends whatever still runs at exit).
stop_x() {
  [ -n "${xvfb_pid:-}" ] || return 0
  kill -TERM "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}
