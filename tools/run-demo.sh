#!/usr/bin/env bash
# Installs what is missing, builds quib into build/ and runs it. Settings (QUIB_*)
# pass through the environment.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target quib
exec "$top/build/quib"
