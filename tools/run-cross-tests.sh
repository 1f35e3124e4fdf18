#!/usr/bin/env bash
# The arm64 build held to the x86-64 one, run under qemu-aarch64 with the cross libc's
# loader. It cross-builds quib, its window module and the tests (tools/build-cross.sh
# arm64), then on the arm64 build:
#  1. runs in-process, under qemu, the tables that hold each processor variant's
#     pixel loops to the plain ones (NEON must run there, not skip), the DirectDraw
#     case table, the palette's and the loaders' tests and the frame models' tests;
#  2. captures frames 1-120 and every frame the frame tests name headless, as the
#     x86-64 build in build/ does: the same files, byte for byte;
#  3. writes out the sprite path from its four dumps (-O0, -O2, fused, unfused): the
#     x86-64 build's table, line for line.
# The native build in build/ is configured and built here when it is missing.
#   tools/run-cross-tests.sh arm64
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case "${1:-}" in
  arm64) ;;
  *) echo "usage: $0 arm64" >&2; exit 2 ;;
esac
begun=$SECONDS
jobs=${QUIB_JOBS:-$(nproc)}
dumps=(sprite-path-O0 sprite-path-O2 sprite-path-O2fused sprite-path-O2unfused)
bash "$top/tools/build-cross.sh" arm64 quib quib-window quib-tests "${dumps[@]}" >/dev/null
[[ -f "$top/build/CMakeCache.txt" ]] ||
  cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release -DQUIB_BUILD_TESTS=ON -DQUIB_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$top/build" -j"$jobs" --target quib sprite-path-O2 >/dev/null
arm64=("${QUIB_QEMU:-qemu-aarch64}" -L /usr/aarch64-linux-gnu)
cross=$top/build-arm64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "arm64: FAIL: $*"; status=1; }

# 1. In-process tests only: qemu runs no arm64 child, so the suites that start the
# executable or the sprite path's dumps are left to steps 2 and 3.
suites='*/RandomBlocks.*:BlitVariants.*:*/LookupVariants.*:*/ScalerVariants.*:Shared/DirectDrawCase.*'
suites+=':Palette.*:LoadPaletteTest.*:FrameTest.*:GridTest.*:Scroller/*:Sprite*:SpritePath.*'
suites+=':-*OnTheExecutable.*:SpritePath.SameTableAtEveryOptimisationLevel'
if ! QUIB_TEST_GROUP=unit "${arm64[@]}" "$cross/tests/quib-tests" --gtest_filter="$suites" \
  >"$work/tests.log" 2>&1; then
  grep -E '^\[  FAILED  \]|Failure' "$work/tests.log" | head -40
  fail "the tests above failed on the arm64 build"
fi
ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests from.*/\1/p' "$work/tests.log")
echo "arm64: ${ran:-no} in-process tests run under qemu"
((${ran:-0} > 300)) || fail "only ${ran:-no} tests ran"
neon=$(grep -c '^\[       OK \] .*/neon ' "$work/tests.log" || true)
echo "arm64: $neon of them hold the NEON loops to the plain ones"
((neon >= 4)) || fail "the NEON variant's tests did not run"
grep -q 'has no neon' "$work/tests.log" && fail "the NEON variant was skipped"

# 2. The same frames from both builds, headless, in a home of their own.
frames=1-120,193-201,395-397,506-509,540,541,593,638-640,1078-1080,2176,2177,3000
# capture NAME COMMAND...: the frames into $work/NAME. quib refuses a QUIB_ variable
# it does not know (QUIB_JOBS, say), so none of this shell's goes along.
capture() {
  local name=$1 variable
  local unset=()
  shift
  for variable in $(compgen -e); do [[ "$variable" == QUIB_* ]] && unset+=(-u "$variable"); done
  mkdir -p "$work/$name" "$work/home-$name"
  env "${unset[@]}" HOME="$work/home-$name" XDG_CONFIG_HOME="$work/home-$name" QUIB_VIDEO=headless QUIB_CAPTURE="$work/$name" \
    QUIB_CAPTURE_FRAMES=$frames QUIB_ESCAPE_AFTER=3000 "$@" >"$work/$name.log" 2>&1 ||
    fail "the $name build's run failed: $(head -c 400 "$work/$name.log")"
}
capture x86-64 "$top/build/quib"
capture arm64 "${arm64[@]}" "$cross/quib"
expected=$((120 + 28))
whole=1
for name in x86-64 arm64; do
  count=$(find "$work/$name" -name '*.png' | wc -l)
  ((count == expected)) || { fail "the $name build captured $count frames, not $expected"; whole=0; }
done
if ((whole == 0)); then
  :
elif diff -r "$work/x86-64" "$work/arm64" >"$work/frames.diff"; then
  echo "arm64: $expected frames (1-120 and the frame tests' to 3000) equal the x86-64 build's, byte for byte"
else
  head -5 "$work/frames.diff"
  fail "the arm64 frames differ from the x86-64 ones"
fi

# 3. The sprite path at every build of its sources.
"$top/build/tests/sprite-path-O2" >"$work/path-x86-64"
for dump in "${dumps[@]}"; do
  "${arm64[@]}" "$cross/tests/$dump" >"$work/path-$dump" || fail "$dump did not run"
  cmp -s "$work/path-x86-64" "$work/path-$dump" || fail "the arm64 $dump table differs from the x86-64 one"
done
((status == 0)) && echo "arm64: the sprite path of ${#dumps[@]} arm64 dumps equals the x86-64 table"
echo "arm64: $((SECONDS - begun)) s, the cross build with it"
exit "$status"
