#!/usr/bin/env bash
# Fails when a C++ file of the tree is not laid out as .clang-format says, naming
# each such file and the one command that mends them all.
#   tools/check-format.sh [TOP]
set -euo pipefail
top=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
cd "$top"
mapfile -d '' files < <(find . -mindepth 1 \( -name '.*' -o -name 'build*' \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
# Each line clang-format would change is reported as FILE:LINE:COLUMN: error: ...
report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1) && status=0 || status=$?
mapfile -t drifted < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sed 's|^\./||' | sort -u)
if ((status != 0 && ${#drifted[@]} == 0)); then
  echo "$report"  # clang-format itself failed
  exit 1
fi
if ((${#drifted[@]})); then
  printf 'not as .clang-format lays it out: %s\n' "${drifted[@]}"
  echo "mend with: clang-format -i ${drifted[*]}"
  exit 1
fi
echo "${#files[@]} files as .clang-format lays them out"
