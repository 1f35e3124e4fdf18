#!/usr/bin/env bash
# Shows that the fuzzers can fail: each probe plants one fault in a copy of the tree,
# builds its fuzz target there and runs it over the target's seed corpus until it
# aborts, then says how many inputs that took. A probe the fuzzer survives fails the
# script.
#   tools/fuzz-probes.sh [RUNS]    at most RUNS inputs a probe (default 2000000)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-2000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | fuzz target | file | sed expression that plants the fault
probes=(
  "a bare trailing dot is a number|settings|platform/settings/table.cpp|s/return digits(whole) \&\& digits(fraction);/return digits(whole) \&\& (fraction.empty() || digits(fraction));/"
  "a newline gets through into a value|settings|platform/settings/table.cpp|s/if (byte < 0x20 || byte == 0x7f) {\$/if ((byte < 0x20 \&\& byte != '\\\\n') || byte == 0x7f) {/"
  "messages echo the raw value|settings|platform/settings/table.cpp|s/^std::string Shown(std::string_view text) {\$/std::string Shown(std::string_view text) {\\n  if (!text.empty()) return std::string(text);/"
  "a setting the fuzzer has no grammar for|settings|platform/settings/table.cpp|s/^const Setting kTable\[\] = {\$/const Setting kTable[] = {\n    {\"planted\", \"QUIB_PLANTED\", \"0|1\", \"0\", \"planted\", [](std::string_view v, Settings* s, std::string* why) { return ParseBool(v, \&s->vsync, why); }, false},/"
  "every bitmap is bottom-up|load-image|platform/gdi/dib.cpp|s/bitmap->top_down = signed_height < 0;/bitmap->top_down = false;/"
  "a 4-bit row's pixels swapped in pairs|load-image|platform/gdi/bitmap.cpp|s/case 4: return (x \& 1) ? row\[x >> 1\] \& 0x0F : row\[x >> 1\] >> 4;/case 4: return (x \& 1) ? row[x >> 1] >> 4 : row[x >> 1] \& 0x0F;/"
  "a resource's red and blue not swapped|palette-resource|display/load_palette.cpp|s/entries\[k\].peRed = quad\[2\];/entries[k].peRed = quad[0];/"
  "a resource's table read past its bytes|palette-resource|display/load_palette.cpp|s/^  if (count > carried) count = carried;\$//"
  "a file's entries past those announced swapped too|palette-file|display/load_palette.cpp|s/const DWORD count = EntriesToTake(AnnouncedColours(header), table_bytes \/ 4);/const DWORD count = table_bytes \/ 4;/"
)
failures=0
for probe in "${probes[@]}"; do
  IFS='|' read -r name target file expression <<<"$probe"
  tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree"
  git -C "$top" ls-files -z | (cd "$top" && xargs -0 cp --parents -t "$tree")
  sed -i "$expression" "$tree/$file"
  if cmp -s "$top/$file" "$tree/$file"; then
    echo "probe \"$name\": the fault could not be planted (the code moved?)"
    failures=$((failures + 1))
    continue
  fi
  cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DQUIB_FUZZ=ON -DQUIB_SANITIZE=ON -DQUIB_BUILD_TESTS=OFF >/dev/null
  cmake --build "$tree/build" -j"${QUIB_JOBS:-8}" --target "fuzz-$target" >/dev/null
  corpus="$work/corpus"
  rm -rf "$corpus"
  cp -r "$top/fuzz/corpus/$target" "$corpus"
  log="$work/log"
  status=0
  (cd "$work" && "$tree/build/fuzz/fuzz-$target" -runs="$runs" -seed=1 -max_len=70000 -print_final_stats=1 "$corpus") \
    >"$log" 2>&1 ||
    status=$?
  inputs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  if ((status == 0)); then
    echo "probe \"$name\": NOT caught in $inputs inputs"
    failures=$((failures + 1))
  else
    echo "probe \"$name\" (fuzz-$target): caught after $inputs inputs: $(grep -m1 -oE '[a-z-]+ fuzz: .*|ERROR: [A-Za-z]+: [a-z-]+' "$log" || true)"
  fi
done
((failures == 0))
