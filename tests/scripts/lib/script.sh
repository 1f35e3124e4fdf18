# Shared by the end-to-end scripts: sourced, not run. Sets $work (a scratch folder,
# removed at the end) and $status, gives fail, and ends whatever of $quib_pid,
# $wm_pid and $xvfb_pid still runs when the script exits.
work=$(mktemp -d)
status=0
quib_pid=
wm_pid=
xvfb_pid=

# fail WHAT: says what failed; the script ends with status 1.
fail() {
  echo "FAIL: $*"
  status=1
}

end_script() {
  [ -n "$quib_pid" ] && kill -KILL "$quib_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -KILL "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap end_script EXIT
