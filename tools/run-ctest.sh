#!/usr/bin/env bash
# Runs ctest in a build folder, as tools/run-tests.sh and tools/run-sanitized-tests.sh
# do, and then says why each skipped test was skipped: ctest lists them as
# "(Skipped)" alone, and the reason is what the test printed with its skip.
#   tools/run-ctest.sh BUILD_DIR [--jobs N] [CTEST_ARGUMENTS...]
# N tests run at once: one a processor unless given.
set -uo pipefail
build=$1
shift
jobs=$(nproc)
if [[ "${1:-}" == --jobs ]]; then
  jobs=$2
  shift 2
fi
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@" | tee "$summary"
status=${PIPESTATUS[0]}
# The skipped tests, by name, from ctest's list of those that did not run.
mapfile -t skipped < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$summary")
if ((${#skipped[@]})); then
  echo "Why they were skipped:"
  for name in "${skipped[@]}"; do
    # A script says "SKIP: why"; GoogleTest says "FILE:LINE: Skipped", then why.
    reason=$(awk -v name="$name" '
      $0 ~ "^[0-9]+/[0-9]+ Test: " { current = $3; next_is_reason = 0 }
      current != name || reason != "" { next }
      next_is_reason { reason = $0; next }
      /^SKIP: / { reason = substr($0, 7) }
      /: Skipped$/ { next_is_reason = 1 }
      END { print reason }' "$build/Testing/Temporary/LastTest.log")
    echo "  $name: ${reason:-it printed no reason (a test must say why it skips)}"
  done
fi
exit "$status"
