#!/usr/bin/env bash
# Every file of the demo and the layer (app/, display/, effects/, platform/) opens
# with a comment saying what it is for, as HACKING.md asks; a file that opens with an
# include, #pragma once or code is named here. A planted one must be caught.
#   $2: the source tree
# labels: unit
set -u
top=$2
# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"

# unopened TREE: the files of the four folders whose first line is no comment.
unopened() {
  (cd "$1" && find app display effects platform -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.js' \) |
    sort | while read -r file; do
      case $(head -1 "$file") in
        //* | /\**) ;;
        *) echo "$file" ;;
      esac
    done)
}

found=$(unopened "$top")
[ -z "$found" ] || fail "these files open with no comment saying what they are for: $(echo $found)"

mkdir -p "$work/tree/app" "$work/tree/display" "$work/tree/effects" "$work/tree/platform/video"
printf '#pragma once\nint Planted();\n' >"$work/tree/platform/video/planted.h"
[ "$(unopened "$work/tree")" = "platform/video/planted.h" ] || fail "a planted file without its comment passes"

((status == 0)) && echo "every file of app/, display/, effects/ and platform/ opens with its purpose"
exit $status
