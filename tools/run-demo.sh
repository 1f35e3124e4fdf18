#!/usr/bin/env bash
# Installs what building and running needs (tools/packages-build.txt) if missing,
# builds quib alone into build/ and runs it. Arguments pass to quib (quib --help);
# settings (QUIB_*) pass through the environment. With no display and nothing asked
# for, it builds and says what to run instead: quib itself would refuse to run unseen.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/install-deps.sh" build
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target quib
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && $# -eq 0 && -z "${QUIB_VIDEO:-}" ]]; then
  echo "quib: built build/quib, but there is no display here (DISPLAY and WAYLAND_DISPLAY are unset)."
  echo "quib: to capture 120 frames headless instead: build/quib --headless --capture=frames --frames=120"
  exit 0
fi
exec "$top/build/quib" "$@"
