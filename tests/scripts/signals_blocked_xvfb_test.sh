#!/usr/bin/env bash
# Signals into a demo whose main thread is stuck where no wait of its own sees them:
# inside Xlib on an X server that was stopped (SIGSTOP) before or while it ran, or on
# a display that takes the connection and never answers. The close request is not
# taken there, so the stop escalates: a second after it (or at once, on a second
# signal) the demo ends by the signal's own default action. And a message box's
# process, which SDL forks, never outlives the demo nor ignores a stop.
# labels: end-to-end window slow
#   $1: the quib executable  $2: the source tree
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xwininfo x11-utils
need python3 python3

# Each row: NAME WHERE SIGNALS STATUS WITHIN
#   WHERE    stopped-server   Xvfb stopped before the demo starts: it blocks connecting
#            silent-display   a socket that accepts and never answers
#            stopped-mid-run  Xvfb stopped once the window is up
#            box              the box of a failed flip is up; the signals go to the demo
#            box-process      the same; the signals go to the box's process
#   SIGNALS  sent in turn, 0.2 s apart
#   STATUS   the demo's exit status (128 + n: ended by signal n)
#   WITHIN   seconds from the first signal to the end of the demo and of the box
rows=(
  "stopped-server-sigterm   stopped-server   TERM      143 2"
  "stopped-server-sigint    stopped-server   INT       130 2"
  "stopped-server-sighup    stopped-server   HUP       129 2"
  "stopped-server-sigquit   stopped-server   QUIT      131 2"
  "stopped-server-twice     stopped-server   INT,TERM  143 2"
  "silent-display-sigterm   silent-display   TERM      143 2"
  "silent-display-sigint    silent-display   INT       130 2"
  "stopped-mid-run-sigterm  stopped-mid-run  TERM      143 4"
  "box-sigusr1              box              USR1      138 2"
  "box-sigalrm              box              ALRM      142 2"
  "box-sigkill              box              KILL      137 2"
  "box-process-sigterm      box-process      TERM        1 2"
  "box-process-sighup       box-process      HUP         1 2"
)

box_gone() { ! has_box "Error Handler"; }

# silent_display: a display number nobody listens on, held by a socket that never
# answers (sets silent and silent_pid).
silent_display() {
  python3 - "$work/silent" >/dev/null <<'EOF' &
import os, socket, sys
for number in range(200, 1000):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.bind("\0/tmp/.X11-unix/X%d" % number)
    except OSError:
        continue
    if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
        continue
    s.listen(16)
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write(str(number))
    os.rename(sys.argv[1] + ".tmp", sys.argv[1])
    held = []
    while True:
        held.append(s.accept()[0])
EOF
  silent_pid=$!
  poll 10 test -s "$work/silent" || { echo "FAIL: no silent display"; exit 1; }
  silent=":$(cat "$work/silent")"
}
silent_pid=
# Run by lib/script.sh at the end: the X server goes on, so that it can end.
before_end() {
  [ -n "$silent_pid" ] && kill "$silent_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -CONT "$xvfb_pid" 2>/dev/null
}

start_x
x_display=$DISPLAY
silent_display

for row in "${rows[@]}"; do
  read -r name where signals want within <<<"$row"
  before=$failures
  display=$x_display
  [ "$where" = silent-display ] && display=$silent
  [ "$where" = stopped-server ] && kill -STOP "$xvfb_pid"
  fault=()
  [[ "$where" = box* ]] && fault=(QUIB_FAULT=Flip@5)
  # No core file from SIGQUIT's default action.
  (ulimit -c 0; exec env DISPLAY="$display" QUIB_VIDEO=window "${fault[@]}" "$quib" >/dev/null 2>"$work/$name.err") &
  quib_pid=$!
  target=$quib_pid
  box_pid=
  case "$where" in
    stopped-server | silent-display) sleep 0.5 ;;  # into the connection's first read
    stopped-mid-run)
      poll 20 xwininfo -name "Quib Is Best" >/dev/null 2>&1 || fail "$name: no window"
      sleep 0.5
      kill -STOP "$xvfb_pid"
      ;;
    box*)
      poll 20 has_box "Error Handler" || fail "$name: no box"
      box_pid=$(pgrep -P "$quib_pid")
      [ -n "$box_pid" ] || fail "$name: the box has no process of its own"
      [ "$where" = box-process ] && target=$box_pid
      ;;
  esac
  first=1
  for signal in ${signals//,/ }; do
    [ "$first" ] || sleep 0.2
    first=
    kill -"$signal" "$target" || fail "$name: nothing to send SIG$signal to"
  done
  poll "$within" gone "$quib_pid" || fail "$name: still running $within s after the signal"
  kill -CONT "$xvfb_pid"
  if [[ "$where" = box* ]] && ! poll "$within" box_gone; then fail "$name: the box is still up"; fi
  kill -KILL "$quib_pid" 2>/dev/null
  wait "$quib_pid" 2>/dev/null
  code=$?
  quib_pid=
  [ "$code" -eq "$want" ] || fail "$name: exit $code, wanted $want"
  if [ "$failures" -eq "$before" ]; then echo "ok: $name"; else sed 's/^/  | /' "$work/$name.err"; fi
  # What a failed row left on the screen goes before the next.
  [ -n "$box_pid" ] && kill -KILL "$box_pid" 2>/dev/null
done

exit "$status"
