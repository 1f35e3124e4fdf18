#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs it; any report fails the run.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/install-deps.sh"
# Line tables (-g1) are all a sanitizer's report needs to name file and line; full
# debugging information made most of this build's time.
cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DQUIB_SANITIZE=ON -DQUIB_BUILD_TESTS=ON \
  -DQUIB_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$top/build-asan" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$top/tools/lsan-system.supp:print_suppressions=0
# Left to tools/run-tests.sh, which runs them on the same tree: the tests that run no
# code of this build (the Windows build's, the checks of the tree itself: its layout,
# include map, diagrams, clang-tidy, purpose comments, icon; the packager's configure,
# which builds a quib of its own), and the Wayland test, whose time goes to weston.
ran_elsewhere='headers|windows_build|wine|wine_ddraw|include_map|purpose_comments|svg_icon|packages|wayland_xvfb'
bash "$top/tools/run-ctest.sh" "$top/build-asan" -E "^((${ran_elsewhere})_test|format|include_map|design_diagram|clang_tidy)\$"
