#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ and runs every test.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release -DQUIB_BUILD_TESTS=ON -DQUIB_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$top/build" -j"$(nproc)"
# One test more than there are processors, for clang_tidy, which runs at the lowest
# priority on the time the others leave (tests/CMakeLists.txt); the tests after it
# mostly wait on windows and processes.
bash "$top/tools/run-ctest.sh" "$top/build" --jobs $(($(nproc) + 1))
