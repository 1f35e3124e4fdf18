#!/usr/bin/env bash
# The demo started with some of descriptors 0-2 closed, or with its standard error
# going into a pipe nobody reads, headless and in a real window on an Xvfb screen.
# Each run ends by QUIB_ESCAPE_AFTER with status 0 well within its time limit: no
# diagnostic line lands in the X connection, no write to a dead pipe ends the demo.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb

start_x

# expect NAME CODE: the status of the run just made.
expect() {
  if [ "$2" -eq 0 ]; then
    echo "ok: $1"
  else
    fail "$1: exit $2 (137: still running after 30 s)"
  fi
}

for video in headless window; do
  settings=(QUIB_VIDEO=$video QUIB_ESCAPE_AFTER=30)
  timeout -s KILL 30 env "${settings[@]}" "$quib" >/dev/null 2>&-
  expect "$video, standard error closed" $?
  timeout -s KILL 30 env "${settings[@]}" "$quib" >&- 2>&-
  expect "$video, standard output and error closed" $?
  timeout -s KILL 30 env "${settings[@]}" "$quib" <&- >&- 2>&-
  expect "$video, all three closed" $?
  timeout -s KILL 30 env "${settings[@]}" "$quib" 2>&1 | head -0
  expect "$video, into head -0" "${PIPESTATUS[0]}"
  # The same with the pipe's reader surely gone before the first write.
  timeout -s KILL 30 env "${settings[@]}" python3 -c '
import os, subprocess, sys
read_end, write_end = os.pipe()
os.close(read_end)
sys.exit(subprocess.call(sys.argv[1:], stdout=write_end, stderr=write_end))' "$quib"
  expect "$video, into a pipe without a reader" $?
done

exit "$status"
