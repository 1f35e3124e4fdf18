#!/usr/bin/env bash
# The demo includes only the layer's public headers, and only the video output
# touches SDL2 or libpng.
# labels: unit
set -u
top=$2
cd "$top" || exit 1
status=0

# The demo's own folders may include their own headers and platform/include only.
while IFS= read -r line; do
  header=$(sed -E 's/.*#include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"$line")
  case "$header" in
    app/* | display/* | effects/*) ;;
    windows.h | ddraw.h | windef.h | winbase.h | winuser.h | wingdi.h) ;;
    c* | string | string_view | vector | array | memory | algorithm | optional | utility) ;;
    *) echo "demo includes a layer internal or foreign header: $line"; status=1 ;;
  esac
done < <(grep -rn '#include' app display effects)

# SDL and libpng stay in platform/video (the benchmark's SDL peer aside).
if grep -rln -E '#include[[:space:]]*[<"](SDL|png\.h)' --include='*.cpp' --include='*.h' . |
   grep -v -E '^\./(platform/video|bench|build[^/]*)/'; then
  echo "SDL2 or libpng used outside platform/video"; status=1
fi

# No SDL type in the public headers.
if grep -rn 'SDL' platform/include; then
  echo "SDL named in a public header"; status=1
fi

exit $status
