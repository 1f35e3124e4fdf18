#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs it; any report fails the run.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIB_SANITIZE=ON -DQUIB_BUILD_TESTS=ON -DQUIB_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$top/build-asan" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$top/tools/lsan-system.supp:print_suppressions=0
# The tests of the Windows build run no code of this build: tools/run-tests.sh has them.
bash "$top/tools/run-ctest.sh" "$top/build-asan" -E '^(headers|windows_build|wine|wine_ddraw)_test$'
