#!/usr/bin/env bash
# The include map (layers.txt) on a copy of the tree: the tree keeps to it, and each
# include planted below breaks it, reported with the file, the line and the rule, as
# do a permission no include uses and folders that include each other round.
#   $2: the source tree
# labels: unit
set -u
top=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -C "$top" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work" -xf -
check() { python3 "$work/tools/layers/check.py" "$work"; }
status=0

if ! out=$(check); then
  echo "the tree itself breaks the map:"; echo "$out"; status=1
fi

# file | planted line | what the report must say after "file:line: planted line"
cases=(
  'app/win_main.cpp|#include "video/files/capture.h"|is in platform/video/files; app,display,effects may include platform/include @c++'
  'effects/grid.cpp|#include <capture.h>|is no header of the tree nor of app,display,effects'"'"'s groups'
  'display/surfaces.cpp|#include <unistd.h>|is no header of the tree nor of app,display,effects'"'"'s groups'
  'platform/include/ddraw.h|#include "video/output.h"|is in platform/video; platform/include may include @c++'
  'platform/video/output.h|#include "user/window_manager.h"|is in platform/user; platform/video may include'
  'platform/kernel/file.cpp|#include "ddraw/objects.h"|is in platform/ddraw; platform/kernel may include platform/settings'
  'platform/cpu/variant.cpp|#include "fault/fault.h"|is in platform/fault; platform/cpu may include @c++'
  'platform/video/sdl/keymap.cpp|#include "user/window_manager.h"|is in platform/user; platform/video/sdl may include'
  'platform/video/pacing.cpp|#include <SDL2/SDL.h>|is no header of the tree nor of platform/video'"'"'s groups'
  'platform/gdi/dib.cpp|#include <png.h>|is no header of the tree nor of platform/gdi'"'"'s groups'
  'bench/timing.cpp|#include "support/frame_model.h"|is in tests/support; bench may include'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file planted want <<<"$entry"
  cp "$top/$file" "$work/$file"
  line=$(($(wc -l <"$work/$file") + 1))
  echo "$planted" >>"$work/$file"
  if out=$(check); then
    echo "FAIL: $planted in $file passes"; status=1
  elif ! grep -qF "$file:$line: $planted $want" <<<"$out"; then
    echo "FAIL: $planted in $file reported as:"; echo "$out"; status=1
  fi
  cp "$top/$file" "$work/$file"
done

# Including upwards makes two rows include each other, and the report says so.
echo '#include "ddraw/objects.h"' >>"$work/platform/kernel/file.cpp"
out=$(check)
grep -qE '^the rows include each other round: .*platform/kernel -> platform/ddraw' <<<"$out" ||
  { echo "FAIL: no cycle reported:"; echo "$out"; status=1; }
cp "$top/platform/kernel/file.cpp" "$work/platform/kernel/file.cpp"

# Rows that never go round can still make folders that do: a file of kernel/ with a
# row of its own above video/, which includes kernel/. The loop is named, with the
# planted include on its arrow.
cp "$top/layers.txt" "$work/layers.txt"
echo 'platform/kernel/planted.cpp  platform/video' >>"$work/layers.txt"
printf '// Planted.\n#include "video/flip.h"\n' >"$work/platform/kernel/planted.cpp"
out=$(check)
grep -qE '^the folders include each other round: .*platform/kernel -> platform/video \(platform/kernel/planted.cpp:2 includes video/flip.h\)' <<<"$out" ||
  { echo "FAIL: a loop between folders passes:"; echo "$out"; status=1; }
rm "$work/platform/kernel/planted.cpp"
cp "$top/layers.txt" "$work/layers.txt"

# A source file in a folder no row holds.
mkdir -p "$work/platform/newcomer" && echo 'int x;' >"$work/platform/newcomer/new.cpp"
out=$(check)
grep -qF 'platform/newcomer/new.cpp: no row of the include map holds this file' <<<"$out" ||
  { echo "FAIL: a file of no row passes:"; echo "$out"; status=1; }
rm -r "$work/platform/newcomer"

# A permission no include uses is refused, naming the row and the permission: a
# folder, and a group.
cp "$top/layers.txt" "$work/layers.txt"
sed -i 's|^platform/video/png  *platform/include @c++ @os @png$|platform/video/png platform/include platform/fault @c++ @os @png @simd|' "$work/layers.txt"
cmp -s "$top/layers.txt" "$work/layers.txt" && { echo "FAIL: the unused permissions could not be planted"; status=1; }
out=$(check)
for want in 'platform/video/png may include platform/fault, which no include of platform/video/png needs' \
  'platform/video/png may include @simd, which no include of platform/video/png names'; do
  grep -qF "layers.txt: $want" <<<"$out" || { echo "FAIL: not reported: $want"; echo "$out"; status=1; }
done
cp "$top/layers.txt" "$work/layers.txt"

# A table whose rows go round is refused before any file is read.
sed -i 's|^platform/kernel  *platform/settings|platform/kernel platform/ddraw platform/settings|' "$work/layers.txt"
out=$(check)
grep -qE 'the rows go round: .*platform/kernel -> platform/ddraw' <<<"$out" ||
  { echo "FAIL: a table going round is taken:"; echo "$out"; status=1; }

((status == 0)) && echo "the map holds on the tree and catches each planted include and unused permission"
exit $status
