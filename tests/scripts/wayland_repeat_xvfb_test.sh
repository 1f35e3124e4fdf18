#!/usr/bin/env bash
# A held key on quib's own Wayland output repeats at the compositor's rate, and only
# where the SDL window repeats it. Weston (its x11 back end nested in Xvfb, pixman)
# is told a rate and delay of its own (20 a second after 300 ms, not its default 40
# after 400), which it hands the client in wl_keyboard.repeat_info; keys are held as
# a user holds them (xdotool keydown, a pause, keyup on weston's X window; Xvfb
# itself repeats nothing).
#   - A letter held 2 s reaches the demo as one press, then repeats (WM_KEYDOWN with
#     the previous-state bit) the delay after it and the interval apart, then one
#     release and nothing more; Shift held reaches it once (the layout does not
#     repeat it). These are read off the output's module by tests/quib-key-log, which
#     opens it as the executable does and writes each key message it is posted.
#   - F12 held 2 s in the demo takes one screenshot, and F9 held moves the scale on
#     once, on quib's own output and in SDL's Wayland window alike: the platform's
#     keys never repeat.
# labels: end-to-end window
#   $1: the quib executable  $2: the source tree
set -u
quib=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
key_log=$(dirname "$quib")/tests/quib-key-log

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xwininfo x11-utils
need xdotool xdotool
[ -f "$(dirname "$quib")/quib-wayland.so" ] || skip "no quib-wayland.so: the build found no Wayland libraries"
[ -x "$key_log" ] || skip "no tests/quib-key-log: the build found no Wayland libraries"
# shellcheck source=lib/weston.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/weston.sh"

rate=20 delay=300
cat >>"$work/weston.ini" <<EOF
[keyboard]
repeat-rate=$rate
repeat-delay=$delay
EOF

start_x 1600x1200
start_weston quib-repeat --backend=x11-backend.so --use-pixman --width=1440 --height=1080
poll 10 output_window || fail "weston's output window did not appear"
pointer_into_output 720 540

# --- what a held key posts to the demo --------------------------------------------------

# The module is looked for beside the program that loads it only: the two in a
# folder of their own.
mkdir -p "$work/bin"
cp "$key_log" "$(dirname "$quib")/quib-wayland.so" "$work/bin/"
env -u DISPLAY WAYLAND_DISPLAY=quib-repeat "$work/bin/quib-key-log" >"$work/keys.log" 2>"$work/keys.err" &
quib_pid=$!
poll 60 has_line "$work/keys.log" '^shown$' || fail "quib-key-log showed nothing in 60 s: $(cat "$work/keys.err")"
# The pointer over the window: weston's X window takes the keys there.
xdotool mousemove 720 540

# hold KEY VK SECONDS: KEY pressed once it reached the demo, held SECONDS, released
# once it reached it.
hold() {
  local key=$1 vk=$2
  local before
  before=$(grep -c "^down $vk first" "$work/keys.log")
  xdotool keydown "$key"
  poll 30 has_line "$work/keys.log" "^down $vk first" $((before + 1)) || fail "$key: its press never reached the demo"
  sleep "$3"
  before=$(grep -c "^up $vk " "$work/keys.log")
  xdotool keyup "$key"
  poll 30 has_line "$work/keys.log" "^up $vk " $((before + 1)) || fail "$key: its release never reached the demo"
}

hold a 0x41 2
hold shift 0x10 1.5
# A last key, so that whatever came after Shift's release has come.
hold b 0x42 0.05
xdotool key Escape
wait_ended "$quib_pid" 30 && [ "$ended" = 0 ] || fail "quib-key-log: status ${ended:-still running} after Escape"
quib_pid=

# The letter: one press, its repeats, one release, read off the log in order.
if verdict=$(awk -v vk=0x41 -v rate="$rate" -v delay="$delay" '
  $2 != vk { next }
  up { after++; next }
  $1 == "down" && $3 == "first" { presses++; pressed = $4; next }
  $1 == "down" && $3 == "repeat" {
    if (!repeats) first = $4 - pressed; else gaps[repeats] = $4 - last  # gaps[1..repeats-1]
    repeats++; last = $4; next
  }
  $1 == "up" { ups++; up = 1; held = $4 - pressed }
  END {
    n = repeats - 1  # the intervals, sorted in place (mawk has no asort)
    for (i = 2; i <= n; i++) for (j = i; j > 1 && gaps[j - 1] > gaps[j]; j--) { t = gaps[j]; gaps[j] = gaps[j - 1]; gaps[j - 1] = t }
    median = n > 0 ? gaps[int((n + 1) / 2)] : 0
    most = int((held - delay) * rate / 1000) + 2
    printf "%d presses, %d releases, %d repeats in %d ms held, the first %d ms after the press, ", presses, ups, repeats, held, first
    printf "median interval %d ms; %d of its messages after the release\n", median, after + 0
    ok = presses == 1 && ups == 1 && repeats >= 5 && repeats <= most && first >= delay - 2 && \
         median >= 1000 / rate * 0.8 && median <= 1000 / rate * 2 && after + 0 == 0
    exit !ok
  }' "$work/keys.log"); then
  echo "ok: a held: $verdict"
else
  fail "a held, at $rate a second after $delay ms: $verdict"
fi
shift_lines=$(grep -c ' 0x10 ' "$work/keys.log")
grep -q '^down 0x10 repeat' "$work/keys.log" && fail "Shift held repeated: $(grep ' 0x10 ' "$work/keys.log" | head -5)"
[ "$shift_lines" = 2 ] && echo "ok: Shift held: one press and one release, no repeat" ||
  fail "Shift held: $shift_lines messages, not a press and a release"

# --- the platform's keys held in the demo ------------------------------------------------

# held_once NAME ENV...: the demo windowed on weston (ENV choosing the output), F12
# and then F9 held 2 s each: one screenshot and one step of the scale.
held_once() {
  local name=$1
  shift
  mkdir -p "$work/$name/pictures" "$work/$name/frames"
  (cd "$work/$name" && exec env -u DISPLAY WAYLAND_DISPLAY=quib-repeat QUIB_WINDOWED=1 HOME="$work/$name" \
    XDG_PICTURES_DIR="$work/$name/pictures" QUIB_CAPTURE="$work/$name/frames" "$@" "$quib") 2>"$work/$name.err" &
  quib_pid=$!
  poll 60 captured "$work/$name/frames" 3 || fail "$name: no frames shown in 60 s: $(cat "$work/$name.err")"
  xdotool mousemove 720 540
  xdotool keydown F12
  wait_line "$name" '^quib: screenshot ' 1
  sleep 2
  xdotool keyup F12
  xdotool keydown F9
  wait_line "$name" '^quib: scale ' 1
  sleep 2
  xdotool keyup F9
  # Escape's press follows both releases: what they brought has come once it ends the run.
  xdotool key Escape
  end_quib "$name" 30 Escape
  local shots scales
  shots=$(find "$work/$name/pictures" -name '*.png' | wc -l)
  scales=$(grep -c '^quib: scale ' "$work/$name.err")
  [ "$shots" = 1 ] && echo "ok: $name: F12 held 2 s took one screenshot" ||
    fail "$name: F12 held 2 s took $shots screenshots"
  [ "$scales" = 1 ] && echo "ok: $name: F9 held 2 s moved the scale on once ($(grep '^quib: scale ' "$work/$name.err"))" ||
    fail "$name: F9 held 2 s moved the scale on $scales times"
}

held_once native QUIB_VIDEO=wayland
held_once sdl QUIB_VIDEO=window SDL_VIDEODRIVER=wayland

exit "$status"
