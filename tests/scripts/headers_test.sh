#!/usr/bin/env bash
# quib's public headers held to the platform's published ones, on x86-64 and i686
# (tests/headers/check_headers.py).
#   $1: the quib executable (unused)  $2: the source tree
# labels: slow
set -u
top=$2
# shellcheck source=lib/windows.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/windows.sh"
need_windows_tools python3 clang++ x86_64-w64-mingw32-g++ i686-w64-mingw32-g++ wine
python3 "$top/tests/headers/check_headers.py"
