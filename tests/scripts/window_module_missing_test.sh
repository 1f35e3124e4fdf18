#!/usr/bin/env bash
# An executable whose window module is missing (copied away from its build, or an
# installation without it) says so: a window asked for is refused naming the module,
# not a display that is there, and without a request it runs headless saying why.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"

# Alone in a folder of its own: neither beside it nor where installation puts it is
# there a module to load.
cp "$quib" "$work/quib"
for variable in $(compgen -e | grep '^QUIB_'); do unset "$variable"; done
run() { env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:0 XDG_CONFIG_HOME="$work/none" "$@" 2>&1 >/dev/null; }

said=$(run timeout 20 "$work/quib" --window)
code=$?
[ "$code" -eq 2 ] || fail "--window without the module: exit $code, wanted 2"
[[ "$said" == "quib: --window asks for a window, but the window module can't be loaded: "* ]] ||
  fail "--window without the module says: $said"
[[ "$said" != *"no display"* ]] || fail "--window without the module blames the display: $said"
[ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "--window without the module says more than one line: $said"

said=$(run timeout 20 "$work/quib" --frames=2)
code=$?
[ "$code" -eq 0 ] || fail "headless without the module: exit $code, wanted 0"
[[ "$said" == "quib: video output headless (no window: the window module can't be loaded: "* ]] ||
  fail "headless without the module says: $said"

[ "$status" -eq 0 ] && echo "ok: without its window module quib says so, and runs headless unless a window was asked for"
exit $status
