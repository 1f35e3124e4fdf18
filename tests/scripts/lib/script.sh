# Shared by the end-to-end scripts: sourced, not run. Sets $work (a scratch folder,
# removed at the end, or kept and named when the script fails), $status and
# $failures; gives fail, skip, the tool checks (need, skip_without), the waits on an
# event (poll, wait_ended, end_quib, wait_line), and ends whatever of $quib_pid,
# $wm_pid and $xvfb_pid still runs when the script exits, after the script's own
# before_end where it has one.
work=$(mktemp -d)
status=0
failures=0
quib_pid=
wm_pid=
xvfb_pid=

# fail WHAT: says what failed and counts it; the script ends with status 1.
fail() {
  echo "FAIL: $*"
  status=1
  failures=$((failures + 1))
}

# need TOOL... PACKAGE: the script fails at once, naming the Debian package, where a
# tool is not on PATH (tools/install-deps.sh installs every package the tests need).
need() {
  local package=${*: -1} tool
  for tool in "${@:1:$#-1}"; do
    command -v "$tool" >/dev/null && continue
    echo "FAIL: $tool is missing (Debian package $package; tools/install-deps.sh installs it)"
    exit 1
  done
}

# skip_without TOOL PACKAGE: the script ends as skipped (77), saying why, where TOOL is
# not on PATH: for what a machine may well lack and the test cannot do without.
skip_without() {
  command -v "$1" >/dev/null && return 0
  skip "$1 is missing (Debian package $2)"
}

# skip WHY: the script ends as skipped (77); the reason is the line ctest's caller
# shows for it (tools/run-tests.sh).
skip() {
  echo "SKIP: $*"
  exit 77
}

# poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds (status 0) or
# SECONDS have passed (status 1). The bound is for a machine that never gets there: a
# loaded one gets there late, so give it plenty.
poll() {
  local seconds=$1
  shift
  # The real clock in microseconds, whatever the locale's decimal point.
  local deadline=$((${EPOCHREALTIME//[^0-9]/} + seconds * 1000000))
  while :; do
    "$@" && return 0
    ((${EPOCHREALTIME//[^0-9]/} < deadline)) || return 1
    sleep 0.05
  done
}

# running PID: the process still runs (and is not a zombie waiting for its parent).
running() {
  kill -0 "$1" 2>/dev/null || return 1
  [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" != Z ]
}

# gone PID: the process has ended.
gone() { ! running "$1"; }

# wait_ended PID SECONDS: waits until the process ends and leaves its status in
# $ended; status 1, the process left running, if it still runs after SECONDS.
wait_ended() {
  ended=
  poll "$2" gone "$1" || return 1
  wait "$1" 2>/dev/null
  ended=$?
}

# end_quib NAME SECONDS [AFTER]: waits up to SECONDS for the demo ($quib_pid) to end
# (after AFTER, say "Escape"), leaving its status in $ended; when it does not, fails
# NAME, kills it and returns 1. quib_pid is cleared either way.
end_quib() {
  local name=$1 seconds=$2 after=${3:-}
  if wait_ended "$quib_pid" "$seconds"; then
    quib_pid=
    return 0
  fi
  local when=on
  [ -n "$after" ] && when="after $after"
  fail "$name: still running $seconds s $when"
  kill -KILL "$quib_pid" 2>/dev/null
  wait "$quib_pid" 2>/dev/null
  ended=$?
  quib_pid=
  return 1
}

# or_ended PID COMMAND...: COMMAND succeeds, or the process PID has ended: a wait on
# something the process makes ends when it can no longer come (the caller tells which).
or_ended() {
  local pid=$1
  shift
  "$@" || gone "$pid"
}

# has_file FILE: FILE is there and not empty.
has_file() { [ -s "$1" ]; }

# captured DIR N: DIR holds at least N files (the frames a run captured).
captured() { [ "$(ls "$1" 2>/dev/null | wc -l)" -ge "$2" ]; }

# has_line FILE PATTERN [COUNT]: FILE has COUNT (1) lines matching the extended regular
# expression; the last such line is left in $line. The pattern goes after -e, so one
# that starts with "-" is a pattern, not an option.
has_line() {
  [ "$(grep -cE -e "$2" -- "$1" 2>/dev/null)" -ge "${3:-1}" ] || return 1
  line=$(grep -E -e "$2" -- "$1" | tail -1)
}

# wait_line NAME PATTERN [COUNT [SECONDS]]: until the demo's standard error,
# $work/NAME.err, has COUNT (1) lines matching the extended regular expression (30 s
# unless given: a loaded machine is slow); the last is left in $line. Only for a line
# the demo always prints; wait for anything else on the event itself.
wait_line() {
  local name=$1 pattern=$2 count=${3:-1} seconds=${4:-30}
  poll "$seconds" has_line "$work/$name.err" "$pattern" "$count" && return 0
  fail "$name: no line /$pattern/ on standard error in $seconds s"
  return 1
}

end_script() {
  local code=$?
  if declare -F before_end >/dev/null; then before_end; fi
  [ -n "$quib_pid" ] && kill -KILL "$quib_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  # SIGTERM, never SIGKILL, for the X server: killed outright it leaves its lock
  # behind, and two servers starting at once for other tests can then both take its
  # display number, the first to end deleting the other's socket.
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ "$code" -eq 0 ] || [ "$code" -eq 77 ]; then
    rm -rf "$work"
  else
    echo "what the run left is kept in $work"
  fi
}
trap end_script EXIT
