#!/usr/bin/env bash
# Cross-compiles quib for another Linux architecture with Debian's cross compiler and
# that architecture's multiarch packages, installing what is missing:
#   tools/build-cross.sh arm64 [TARGET...]
# builds quib and the output modules it loads (or the targets named, quib-tests among them)
# into build-arm64/, warnings as errors as in the native build. What the build runs
# of its own, and the tests, run under qemu-aarch64 (cmake/aarch64-linux-gnu.cmake).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
architecture=${1:-}
case "$architecture" in
  arm64) triplet=aarch64-linux-gnu ;;
  *) echo "usage: $0 arm64 [TARGET...]" >&2; exit 2 ;;
esac
shift
targets=("$@")
((${#targets[@]} > 0)) || targets=(quib quib-window)
build="$top/build-$architecture"
bash "$top/tools/install-deps.sh" "cross-$architecture"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUIB_WARNINGS_AS_ERRORS=ON -DQUIB_BUILD_TESTS=ON \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/$triplet.cmake" >/dev/null
cmake --build "$build" -j"${QUIB_JOBS:-$(nproc)}" --target "${targets[@]}"
echo "$build/quib"
