#!/usr/bin/env bash
# Runs the demo headless under valgrind's memcheck three ways it can end: by Escape,
# by a failed set-up and by a failed flip. Each must exit with its status, with no
# invalid access and nothing definitely lost; the summary lines of each run are
# printed.
#   tools/valgrind-check.sh [path/to/quib]    (default build/quib, built if missing)
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
quib=${1:-$top/build/quib}
if [[ ! -x "$quib" ]]; then
  cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build "$top/build" -j4 --target quib >/dev/null || exit 1
fi
command -v valgrind >/dev/null || { echo "SKIP: valgrind is not installed (Debian package valgrind)"; exit 77; }
# A sanitizer build brings its own allocator, which memcheck can't watch. (grep reads
# all of ldd's output: with -q it could stop early, and pipefail would then see ldd
# killed by SIGPIPE and take the build for a plain one.)
if ldd "$quib" 2>/dev/null | grep 'libasan\|libubsan' >/dev/null; then echo "SKIP: $quib is a sanitizer build, which valgrind cannot run"; exit 77; fi

log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
failures=0

# check NAME STATUS MESSAGE [VAR=VALUE...]: one run, its exit status, the last line of
# its standard error (the message box; nothing after Escape).
check() {
  local name=$1 want_status=$2 want_line=$3
  shift 3
  env -i PATH="$PATH" QUIB_VIDEO=headless "$@" \
    valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --error-exitcode=99 --log-file="$log/$name.valgrind" "$quib" 2>"$log/$name.err"
  local status=$?
  echo "$name: exit $status"
  grep -E 'ERROR SUMMARY|definitely lost|in use at exit|All heap blocks' "$log/$name.valgrind" | sed 's/^==[0-9]*== /  /'
  if ((status != want_status)); then
    echo "  FAIL: wanted exit $want_status"
    cat "$log/$name.valgrind"
    failures=$((failures + 1))
  fi
  if [[ "$(tail -1 "$log/$name.err")" != "$want_line" ]]; then
    echo "  FAIL: wanted the last line \"$want_line\", got:"
    cat "$log/$name.err"
    failures=$((failures + 1))
  fi
}

# Headless was asked for and the run has a frame limit: it says nothing.
check escape 0 "" QUIB_ESCAPE_AFTER=30
# The last step of set-up that can fail: everything else was made by then.
check failed-set-up 1 "Error Handler: Couldn't load offscreen three." QUIB_FAULT=LoadImageA@2 QUIB_ESCAPE_AFTER=30
check failed-flip 1 "Error Handler: Unable to flip video buffers" QUIB_FAULT=Flip@20 QUIB_ESCAPE_AFTER=30

((failures == 0)) && echo "valgrind: all three runs clean"
((failures == 0))
