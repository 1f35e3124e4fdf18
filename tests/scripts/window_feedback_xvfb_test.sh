#!/usr/bin/env bash
# What a user sees of the platform's keys and where the window belongs, in a real
# window under Xvfb: the title says "paused" while paused, the scale for two seconds
# after F9 and "screenshot saved" after F12, then the demo's own title again (read as
# a window manager reads it, with xdotool); F12 with only the desktop's
# ~/.config/user-dirs.dirs naming the pictures folder writes there; the window's
# class is the desktop entry's and it carries an icon (xprop).
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window
set -u
quib=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the demo runs in a folder of its own
top=$2

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xdotool xdotool
need xprop x11-utils

title="Quib Is Best"
dash=$'\u2014'

# title_is TEXT: the window's title is TEXT; what it is in $shown.
title_is() {
  shown=$(xdotool getwindowname "$wid" 2>/dev/null)
  [ "$shown" = "$1" ]
}

# title_becomes WHAT TEXT: until the window's title is TEXT (30 s: a loaded machine
# is slow); false, with what it was, otherwise.
title_becomes() {
  local what=$1 want=$2
  poll 30 title_is "$want" && { echo "ok: $what: the title is \"$want\""; return 0; }
  fail "$what: the title is \"$shown\", not \"$want\""
  return 1
}

# A home whose only word on the pictures folder is the desktop's file, as on a
# desktop in another language.
home=$work/home
mkdir -p "$home/.config" "$home/Bilder"
printf '# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_PICTURES_DIR="$HOME/Bilder"\n' \
  >"$home/.config/user-dirs.dirs"

start_x 1280x1024
(cd "$work" && exec env -u XDG_PICTURES_DIR -u XDG_CONFIG_HOME HOME="$home" "$quib" --window) 2>"$work/err" &
quib_pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -1)
[ -n "$wid" ] || { fail "no window appeared"; cat "$work/err"; exit 1; }

# --- where the window belongs ------------------------------------------------------

desktop=$(ls "$top"/res/*.desktop)
class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$class" ] || class=$(basename "$desktop" .desktop)  # docks match the entry's id
wm_class=$(xprop -id "$wid" WM_CLASS)
if [ "$wm_class" = "WM_CLASS(STRING) = \"$class\", \"$class\"" ]; then
  echo "ok: the window's class is the desktop entry's, $class"
else
  fail "the window's class is $wm_class, not the desktop entry's $class"
fi

# The demo's icon, its largest image (the window manager scales it): width, height,
# then as many pixels, 0xAARRGGBB, some of them opaque.
xprop -id "$wid" -len 1000000 -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr ',' '\n' | tr -d ' ' >"$work/icon"
icon_w=$(sed -n 1p "$work/icon")
icon_h=$(sed -n 2p "$work/icon")
opaque=$(awk 'NR > 2 && $1 >= 4278190080 { n++ } END { print n + 0 }' "$work/icon")
if [ "$icon_w" = 256 ] && [ "$icon_h" = 256 ] && [ "$(wc -l <"$work/icon")" -eq $((2 + 256 * 256)) ] &&
  [ "$opaque" -gt 0 ]; then
  echo "ok: the window carries the demo's icon, 256x256 with $opaque opaque pixels (_NET_WM_ICON)"
else
  fail "the window's _NET_WM_ICON is not the demo's 256x256 icon: $(wc -l <"$work/icon") values, $opaque opaque," \
    "$(head -c 100 "$work/icon" | tr '\n' ' ')"
fi

# --- the title's feedback ------------------------------------------------------------

xdotool key --window "$wid" Pause
title_becomes "paused" "$title $dash paused"
xdotool key --window "$wid" F9
title_becomes "F9 while paused" "$title $dash paused, scale integer"
title_becomes "two seconds after F9" "$title $dash paused"
xdotool key --window "$wid" F12
title_becomes "F12 while paused" "$title $dash paused, screenshot saved"
xdotool key --window "$wid" Pause
title_becomes "going on, the note still running" "$title $dash screenshot saved"
title_becomes "two seconds after F12" "$title"

# --- F12's folder from the desktop's file ---------------------------------------------

shots=("$home"/Bilder/quib/quib-*-frame-*.png)
if [ ${#shots[@]} -eq 1 ] && [ -f "${shots[0]}" ]; then
  echo "ok: F12 wrote ${shots[0]#"$home"/} where user-dirs.dirs names the pictures folder"
else
  fail "F12 wrote no file into the folder user-dirs.dirs names: $(ls -R "$home" "$work" | tr '\n' ' ')"
fi
grep -q "^quib: screenshot of frame [0-9]*: $home/Bilder/quib/" "$work/err" ||
  fail "standard error does not name the file: $(cat "$work/err")"

xdotool key --window "$wid" Escape
wait "$quib_pid"
code=$?
quib_pid=
[ "$code" -eq 0 ] || fail "exit status $code after Escape: $(cat "$work/err")"
exit $status
