#!/usr/bin/env bash
# SIGINT, SIGTERM, SIGHUP and SIGQUIT in a real window on an Xvfb screen: as soon as
# the demo catches them (before SDL starts), while it draws, and while a modal message
# box is up. A box does not hold the signal until someone clicks: the demo ends
# within 2 s, the box with it.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window slow
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xwininfo x11-utils

start_x

window_up() { xwininfo -name "Quib Is Best" >/dev/null 2>&1; }

# wait_for WHAT COMMAND...: until the command succeeds (20 s: a loaded machine is slow to map a window).
wait_for() {
  local what=$1
  shift
  poll 20 "$@" && return 0
  fail "$what"
  return 1
}

catches_signals() {
  local caught
  caught=$(awk '/^SigCgt:/ {print $2}' "/proc/$quib_pid/status" 2>/dev/null) || return 1
  [ -n "$caught" ] && (( (0x$caught & 0x4007) == 0x4007 ))  # HUP, INT, QUIT, TERM
}

# run NAME VAR=VALUE...: starts the demo in a window (sets $quib_pid).
run() {
  local name=$1
  shift
  env QUIB_VIDEO=window "$@" "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
}

# ends NAME CODE: the demo ends within 2 s with that status, having reported no failed
# SDL call, and leaves no box behind.
ends() {
  local name=$1 expected=$2
  end_quib "$name" 2 "the signal" || return
  local code=$ended
  [ "$code" -eq "$expected" ] || fail "$name: exit $code, wanted $expected"
  grep -q "^quib: .* failed: " "$work/$name.err" && fail "$name: $(grep "^quib: .* failed: " "$work/$name.err")"
  sleep 0.2
  if has_box "Error Handler" || has_box "Quib Is Best"; then fail "$name: a box is still up"; fi
  [ "$status" -eq 0 ] && echo "ok: $name"
}

# A signal as soon as the demo catches it: set-up, the window perhaps not yet made. It
# waits for the window, then closes it before the first frame or soon after.
run setup-sigint
wait_for "setup-sigint: the demo never caught SIGINT" catches_signals && kill -INT "$quib_pid"
ends setup-sigint 0

run setup-sighup
wait_for "setup-sighup: the demo never caught SIGHUP" catches_signals && kill -HUP "$quib_pid"
ends setup-sighup 0

# While it draws.
for signal in INT TERM HUP QUIT; do
  name=frames-sig${signal,,}
  run "$name"
  wait_for "$name: no window" window_up
  sleep 0.5
  kill -"$signal" "$quib_pid"
  ends "$name" 0
done

# The box of a failed flip: the demo ends by the failure's path, status 1.
run flip-box-sigterm QUIB_FAULT=Flip@40
wait_for "flip-box-sigterm: no box" has_box "Error Handler" && kill -TERM "$quib_pid"
ends flip-box-sigterm 1

run flip-box-sigquit QUIB_FAULT=Flip@40
wait_for "flip-box-sigquit: no box" has_box "Error Handler" && kill -QUIT "$quib_pid"
ends flip-box-sigquit 1

# The box of a failed set-up.
run setup-box-sigint QUIB_FAULT=CreateSurface@3
wait_for "setup-box-sigint: no box" has_box "Error Handler" && kill -INT "$quib_pid"
ends setup-box-sigint 1

run setup-box-sighup QUIB_FAULT=CreateSurface@3
wait_for "setup-box-sighup: no box" has_box "Error Handler" && kill -HUP "$quib_pid"
ends setup-box-sighup 1

# A failed SetPalette shows two boxes in turn; a signal in the first closes both.
run palette-boxes-sigterm QUIB_FAULT=SetPalette
wait_for "palette-boxes-sigterm: no box" has_box "Quib Is Best" && kill -TERM "$quib_pid"
ends palette-boxes-sigterm 1
grep -q "Error Handler: Couldn't load palette." "$work/palette-boxes-sigterm.err" ||
  fail "palette-boxes-sigterm: the second box's line is missing"

exit "$status"
