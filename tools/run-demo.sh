#!/usr/bin/env bash
# Installs what building and running needs (tools/packages-build.txt) if missing,
# builds quib alone into build/ and runs it. Arguments pass to quib (quib --help);
# settings (QUIB_*) pass through the environment.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/install-deps.sh" build
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target quib
exec "$top/build/quib" "$@"
