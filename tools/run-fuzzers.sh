#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# on) into build-fuzz/ and runs each over its seed corpus, then on new inputs.
#   tools/run-fuzzers.sh            each target for 2,000 new inputs (what CI runs)
#   tools/run-fuzzers.sh 600        each target for 600 seconds
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/install-deps.sh"
limit=${1:-}
cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DQUIB_FUZZ=ON -DQUIB_SANITIZE=ON -DQUIB_BUILD_TESTS=OFF -DQUIB_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$top/build-fuzz" -j"$(nproc)" --target quib-fuzzers >/dev/null
for binary in "$top"/build-fuzz/fuzz/fuzz-*; do
  name=${binary##*/fuzz-}
  corpus=$(mktemp -d)
  cp -r "$top/fuzz/corpus/$name/." "$corpus/" 2>/dev/null || true
  if [[ -n "$limit" ]]; then budget=(-max_total_time="$limit"); else budget=(-runs=2000); fi
  log=$(mktemp)
  status=0
  (cd "$(mktemp -d)" && "$binary" "${budget[@]}" -max_len=70000 -print_final_stats=1 "$corpus") >"$log" 2>&1 || status=$?
  executed=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  echo "fuzz-$name: $executed inputs, exit $status"
  if ((status != 0)); then
    grep -E 'ERROR|SUMMARY|==[0-9]+==' "$log" | head -20
    exit 1
  fi
  rm -rf "$corpus" "$log"
done
