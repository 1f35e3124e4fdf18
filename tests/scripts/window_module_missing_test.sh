#!/usr/bin/env bash
# An executable whose window module is missing (copied away from its build, or an
# installation without it) says so in one line naming the module and the folders it
# searched, not a display that is there, and exits 2, whether a window was asked for or
# not; asked for, headless runs as ever.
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

folders="searched $work/ and $work/../lib/quib/"
# The command line, the line's start.
cases=(
  "--window|quib: --window asks for a window: the window module quib-window.so can't be loaded ($folders)"
  "--frames=2|quib: the window module quib-window.so can't be loaded ($folders); --headless runs without a window"
)
for row in "${cases[@]}"; do
  asked=${row%%|*} wanted=${row#*|}
  said=$(run timeout 20 "$work/quib" $asked)
  code=$?
  [ "$code" -eq 2 ] || fail "$asked without the module: exit $code, wanted 2"
  [[ "$said" == "$wanted" ]] || fail "$asked without the module says: $said (wanted: $wanted)"
  [[ "$said" != *"no display"* ]] || fail "$asked without the module blames the display: $said"
done

said=$(run timeout 20 "$work/quib" --headless --frames=2)
code=$?
[ "$code" -eq 0 ] || fail "--headless without the module: exit $code, wanted 0 ($said)"

[ "$status" -eq 0 ] && echo "ok: without its window module quib names it and the folders searched, and runs only when headless is asked for"
exit $status
