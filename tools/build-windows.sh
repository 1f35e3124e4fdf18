#!/usr/bin/env bash
# Cross-compiles quib.exe for Windows from the demo's own sources with Debian's
# mingw-w64, installing what is missing: build-windows/quib.exe (x86-64), or with
# "i686" build-windows-i686/quib.exe. The executable runs on a bare Windows (or Wine)
# against the system's own DirectDraw; warnings are errors as in the Linux build.
# The same build makes quib-ddraw-cases.exe, the DirectDraw cases for the Wine test.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
architecture=${1:-x86_64}
case "$architecture" in
  x86_64) build="$top/build-windows" ;;
  i686) build="$top/build-windows-i686" ;;
  *) echo "usage: $0 [x86_64|i686]" >&2; exit 2 ;;
esac
bash "$top/tools/install-deps.sh" windows
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-$architecture.cmake" >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "$build/quib.exe"
