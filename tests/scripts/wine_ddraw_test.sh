#!/usr/bin/env bash
# The layer's DirectDraw cases (tests/ddraw_cases/) on Wine's own DirectDraw:
# quib-ddraw-cases.exe, built by tools/build-windows.sh against mingw-w64's headers,
# runs every case in a 640x480 virtual desktop on Xvfb, as the Wine test runs quib.exe.
# Each case must come out as quib's layer gives it (the same table runs there under
# GoogleTest), or differ where the table marks it, with the reason. A case that
# crashes Wine's DirectDraw ends the program; it starts again at the next case.
#   $1: the quib executable (unused)  $2: the source tree
# labels: end-to-end window slow
set -u
top=$2
# shellcheck source=lib/windows.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/windows.sh"
need_windows_tools wine wineserver Xvfb
cases_exe="$top/build-windows/quib-ddraw-cases.exe"
if [ ! -f "$cases_exe" ]; then
  [ "${REQUIRE_WINDOWS_BUILD:-0}" = 1 ] && { echo "FAIL: no $cases_exe (tools/build-windows.sh makes it)"; exit 1; }
  echo "SKIP: no build-windows/quib-ddraw-cases.exe (tools/build-windows.sh makes it)"
  exit 77
fi

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
use_wine_prefix
before_end() { end_wine; }

# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
start_x
cp "$cases_exe" "$work/cases.exe"

# Each run appends its cases' lines to the report and "end" after the last case; a
# run that ended without it crashed in the case its last line names. A run that
# reported nothing at all is tried once more: on a loaded machine Wine's explorer
# now and then fails to start the program ("ShellExecuteEx failed: Internal
# error"), while a case that ends the program without its line does so again.
: >"$work/report"
tries=0
for _ in $(seq 200); do
  done_cases=$(grep -vc '^end$' "$work/report")
  (cd "$work" && timeout 300 wine explorer /desktop=quib-ddraw,640x480 cases.exe report "$done_cases" \
    >>"$work/wine.log" 2>&1)
  grep -qx end "$work/report" && break
  wineserver -w 2>/dev/null
  if [ "$(grep -vc '^end$' "$work/report")" -gt "$done_cases" ]; then
    tries=0
    continue
  fi
  tries=$((tries + 1))
  echo "a run from case $done_cases reported no case; Wine said:"
  tail -5 "$work/wine.log"
  [ "$tries" -lt 2 ] || { fail "two runs from case $done_cases reported no case"; break; }
done
grep -qx end "$work/report" || fail "the cases never came to their end"

cat "$work/report"
total=$(grep -vc '^end$' "$work/report")
agree=$(grep -c '^ok ' "$work/report")
wines=$(grep -c '^wine ' "$work/report")
quibs=$(grep -c '^quib ' "$work/report")
failed=$(grep -c '^FAIL ' "$work/report")
echo "$total cases on Wine's DirectDraw: $agree agree with quib's layer; as the table marks, $wines differ" \
  "where Wine is held wrong and $quibs where quib differs by design; $failed fail"
[ "$failed" -eq 0 ] && [ "$((agree + wines + quibs))" -eq "$total" ] && [ "$total" -gt 0 ] || status=1
exit "$status"
