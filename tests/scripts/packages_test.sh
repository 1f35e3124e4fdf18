#!/usr/bin/env bash
# What each command asks to install, and what a packager's configure needs.
# 1. tools/run-demo.sh asks for tools/packages-build.txt alone; tools/install-deps.sh
#    with no argument asks for that and tools/packages.txt, with deb for that and
#    tools/packages-deb.txt, with cross-arm64 for those and
#    tools/packages-cross-arm64.txt. Seen as a user without root sees it: dpkg-query (a
#    stand-in) knows no package, and the script prints the apt-get line instead of
#    running it.
# 2. A configure that finds no GoogleTest and no FFmpeg succeeds, makes no test, and
#    builds quib, which says at --record that recording needs FFmpeg's libraries;
#    the quib target alone, as tools/run-demo.sh builds it, leaves a build that
#    installs whole, the manual with it.
# labels: end-to-end
set -u
binary=$1
top=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "packages: $*"; exit 1; }

listed() { grep -hv '^#' "$@" | sed '/^[[:space:]]*$/d' | sort | tr '\n' ' '; }
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
for tool in apt-get cmake; do printf '#!/bin/sh\necho "%s must not run" >&2; exit 9\n' "$tool" >"$work/bin/$tool"; done
chmod +x "$work/bin"/*
asked() {
  local out status
  out=$(PATH="$work/bin:$PATH" bash "$@" 2>&1)
  status=$?
  ((status == 1)) || fail "$* exits $status, not 1: $out"
  sed -n 's/^  sudo apt-get install -y //p' <<<"$out" | tr ' ' '\n' | sed '/^$/d' | sort | tr '\n' ' '
}
build_set=$(listed "$top/tools/packages-build.txt")
all_set=$(listed "$top/tools/packages-build.txt" "$top/tools/packages.txt")
[[ -n "$build_set" ]] || fail "tools/packages-build.txt lists nothing"
got=$(asked "$top/tools/run-demo.sh")
[[ "$got" == "$build_set" ]] || fail "run-demo.sh asks for [$got], want [$build_set]"
got=$(asked "$top/tools/install-deps.sh")
[[ "$got" == "$all_set" ]] || fail "install-deps.sh asks for [$got], want [$all_set]"
deb_set=$(listed "$top/tools/packages-build.txt" "$top/tools/packages-deb.txt")
got=$(asked "$top/tools/install-deps.sh" deb)
[[ "$got" == "$deb_set" ]] || fail "install-deps.sh deb asks for [$got], want [$deb_set]"
cross_set=$(listed "$top/tools/packages-build.txt" "$top/tools/packages-deb.txt" "$top/tools/packages-cross-arm64.txt")
got=$(asked "$top/tools/install-deps.sh" cross-arm64)
[[ "$got" == "$cross_set" ]] || fail "install-deps.sh cross-arm64 asks for [$got], want [$cross_set]"
for test_package in libgtest-dev xvfb valgrind clang imagemagick; do
  grep -qx "$test_package" "$top/tools/packages-build.txt" && fail "$test_package is in the build set"
done

# The configure of a packager: GoogleTest hidden as if it were not installed, and
# FFmpeg's development files too (a pkg-config that knows none of its modules).
real_pkg_config=$(command -v pkg-config)
printf '#!/bin/sh\nfor a; do case "$a" in libav*|libsw*) exit 1;; esac; done\nexec %s "$@"\n' "$real_pkg_config" \
  >"$work/bin/pkg-config-without-ffmpeg"
chmod +x "$work/bin/pkg-config-without-ffmpeg"
cmake -S "$top" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DPKG_CONFIG_EXECUTABLE="$work/bin/pkg-config-without-ffmpeg" \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure without GoogleTest failed"; }
grep -q "FFmpeg's development files not found: recording is left out" "$work/configure.log" ||
  fail "configure does not say recording is left out"
grep -q "GoogleTest not found: the tests are not built" "$work/configure.log" || fail "configure does not say the tests are left out"
[[ ! -f "$work/build/CTestTestfile.cmake" ]] || fail "tests were configured without GoogleTest"
cmake --build "$work/build" -j4 --target quib >"$work/build.log" 2>&1 || { tail -20 "$work/build.log"; fail "quib did not build"; }
cmake --install "$work/build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "the build of the quib target does not install"; }
[[ -s "$work/prefix/share/man/man6/quib.6" ]] || fail "the build of the quib target installs no manual"
out=$("$work/build/quib" --headless --frames=5 --record="$work/clip.mp4" 2>&1)
status=$?
((status == 2)) || fail "--record without FFmpeg exits $status, not 2: $out"
[[ "$out" == *"recording needs FFmpeg's libraries"* && $(wc -l <<<"$out") == 1 ]] ||
  fail "--record without FFmpeg says: $out"
[[ ! -e "$work/clip.mp4" ]] || fail "--record without FFmpeg left a file"
echo "run-demo.sh asks for: $build_set"
