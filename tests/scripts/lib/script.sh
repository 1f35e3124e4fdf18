# Shared by the end-to-end scripts: sourced, not run. Sets $work (a scratch folder,
# removed at the end, or kept and named when the script fails), $status and
# $failures, gives fail, and ends whatever of $quib_pid, $wm_pid and $xvfb_pid still
# runs when the script exits, after the script's own before_end where it has one.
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

# wait_line NAME PATTERN: until the demo's standard error, $work/NAME.err, has a line
# matching the extended regular expression (30 s: a loaded machine is slow), which
# is left in $line.
wait_line() {
  local name=$1 pattern=$2
  for _ in $(seq 600); do
    line=$(grep -E "$pattern" "$work/$name.err" | tail -1)
    [ -n "$line" ] && return 0
    sleep 0.05
  done
  fail "$name: no line /$pattern/ on standard error in 30 s"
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
