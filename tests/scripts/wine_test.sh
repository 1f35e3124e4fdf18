#!/usr/bin/env bash
# quib.exe, the demo built for Windows, under Wine's own DirectDraw on an Xvfb screen:
# in a 640x480 virtual desktop its screen, shot a second apart, is each time a frame
# that quib's layer draws headless, pixel for pixel; a real Escape ends it with exit
# status 0. Without a virtual desktop, on a screen with no 640x480 mode, the mode
# change fails and the demo's own error box says so. One fresh Wine prefix serves
# both runs and is removed at the end.
#   $1: the quib executable (Linux)  $2: the source tree
# labels: end-to-end window pixels slow
set -u
quib=$1
top=$2
# shellcheck source=lib/windows.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/windows.sh"
need_windows_tools wine wineserver Xvfb xdotool xwininfo import identify
need_windows_build

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
wine_pid=
use_wine_prefix

before_end() {
  end_wine
  if [ -n "$wine_pid" ]; then
    kill "$wine_pid" 2>/dev/null
    wait "$wine_pid" 2>/dev/null
  fi
}

# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"

# window_named NAME: a window of that title is there; its id in $named.
window_named() {
  named=$(xdotool search --name "^$1\$" 2>/dev/null | head -1)
  [ -n "$named" ]
}

# wait_for_window NAME SECONDS: the id of the first window of that title.
wait_for_window() {
  poll "$2" window_named "$1" && echo "$named"
}

# --- the frames quib's own layer draws ------------------------------------------------
# Wine paces frames by its own clock (on Xvfb several hundred a second), so which frame
# a screenshot catches can't be known in advance: each shot is looked up by the
# signature of its pixels (ImageMagick's %#, the same for an indexed and a true-colour
# image of equal colours) among the frames quib's layer draws headless. Those are
# captured and signed 500 at a time, only as far as the shots need (up to 16,000; the
# most a run has needed is under 7,000): a loaded machine shows early frames, and
# signing 8,000 took it three minutes.
captured=16000
signed=0
: >"$work/signatures"

# sign_frames: the next 500 frames, captured by a headless run (which draws those
# before them uncaptured, in well under a second) and signed.
sign_frames() {
  local first=$((signed + 1)) last=$((signed + 500))
  rm -rf "$work/frames"
  mkdir "$work/frames"
  QUIB_VIDEO=headless QUIB_CAPTURE="$work/frames" QUIB_CAPTURE_FRAMES="$first-$last" QUIB_ESCAPE_AFTER=$last \
    "$quib" >"$work/headless.log" 2>&1 || { fail "the headless run failed"; cat "$work/headless.log"; exit 1; }
  (cd "$work/frames" && find . -name '*.png' -print0 | xargs -0 -P "$(nproc)" -n 50 identify -format '%# %t\n') \
    >>"$work/signatures"
  [ "$(wc -l <"$work/signatures")" -eq "$last" ] || { fail "not every captured frame has a signature"; exit 1; }
  signed=$last
}

# find_frame PICTURE: the frame number the picture shows in $frame, or $frame empty
# when it is none of the $captured frames.
find_frame() {
  local signature
  frame=
  signature=$(identify -format '%#' "$1" 2>/dev/null) || return
  while :; do
    frame=$(awk -v s="$signature" '$1 == s { print $2 + 0; exit }' "$work/signatures")
    [ -n "$frame" ] || [ "$signed" -ge "$captured" ] && return
    sign_frames
  done
}

start_x
cp "$top/build-windows/quib.exe" "$work/quib.exe"

# --- in a virtual desktop: the frames, then Escape ------------------------------------
# Explorer does not hand on its program's exit status, so a batch file inside the same
# desktop runs quib.exe and writes its %errorlevel% down.
printf '@quib.exe\r\n@>exitcode.txt echo %%errorlevel%%\r\n' >"$work/run.bat"
(cd "$work" && exec wine explorer /desktop=quib-e2e,640x480 cmd /c run.bat >"$work/wine.log" 2>&1) &
wine_pid=$!
desktop=$(wait_for_window 'quib-e2e - Wine desktop' 120) || { fail "no virtual desktop in 120 s"; exit 1; }
window=$(wait_for_window 'Quib Is Best' 60) || { fail "quib.exe made no window in 60 s"; exit 1; }

# The first picture after set-up, then several a second apart; each must be a frame
# quib's layer drew, and later than the one before: the demo under the real platform
# moves on frame by frame exactly as under quib's layer.
# A shot before the first frame shows the bare desktop in a colour or two, where
# each frame has over thirty: only a shot of many colours is worth looking up.
first=
for _ in $(seq 100); do
  import -window "$desktop" "$work/shot0.png" 2>/dev/null
  colours=$(identify -format '%k' "$work/shot0.png" 2>/dev/null)
  if [ "${colours:-0}" -gt 16 ]; then
    find_frame "$work/shot0.png"
    first=$frame
    [ -n "$first" ] && break
  fi
  sleep 0.1
done
if [ -z "$first" ]; then
  fail "within 10 s the desktop showed none of the $captured frames quib captured (shot0.png)"
else
  echo "ok: the desktop shows frame $first"
  previous=$first
  # All four shots first, then the lookups: a lookup that signs more frames takes
  # seconds, and taken between the shots it would stretch the second between them,
  # carrying the later shots past what is signed.
  for shot in 1 2 3 4; do
    sleep 1
    import -window "$desktop" "$work/shot$shot.png"
  done
  for shot in 1 2 3 4; do
    find_frame "$work/shot$shot.png"
    if [ -z "$frame" ]; then
      fail "shot$shot.png is none of the $captured frames quib captured"
    elif [ "$frame" -le "$previous" ]; then
      fail "shot$shot.png shows frame $frame, not later than $previous"
    else
      echo "ok: a second later the desktop shows frame $frame, pixel for pixel as quib's layer drew it"
      previous=$frame
    fi
  done
fi

xdotool key --window "$window" Escape
poll 60 has_file "$work/exitcode.txt"
code=$(tr -d '\r\n ' <"$work/exitcode.txt" 2>/dev/null)
[ "$code" = 0 ] && echo "ok: Escape ends quib.exe with exit status 0" || fail "after Escape the exit status is '${code:-none}'"
wait "$wine_pid" 2>/dev/null
wine_pid=
# The second run starts in a session of its own: the first desktop's shutdown ends
# every process still attached to it, and on a loaded machine it can still be under
# way when the next program starts.
wineserver -w 2>/dev/null

# --- without a virtual desktop: no 640x480 mode on this screen ------------------------
# Xvfb's 1280x1024 screen offers no other mode, so SetDisplayMode fails, and the
# demo's own box says so before it ends (with status 1, as after any failed set-up).
(cd "$work" && wine quib.exe >"$work/no-mode.log" 2>&1; echo "$?" >"$work/no-mode.status") &
wine_pid=$!
if box=$(wait_for_window 'Error Handler' 60); then
  import -window "$box" "$work/no-mode-box.png"
  echo "ok: without a virtual desktop the mode change fails and the demo's Error Handler box shows"
  # The box has the keyboard once focused, and Return is its OK button; a box just
  # mapped may not take keys yet, so Return goes again each second until it is gone.
  for _ in $(seq 60); do
    [ -s "$work/no-mode.status" ] && break
    xdotool windowfocus "$box" 2>/dev/null
    xdotool key Return 2>/dev/null
    sleep 1
  done
  code=$(cat "$work/no-mode.status" 2>/dev/null)
  [ "$code" = 1 ] && echo "ok: the box dismissed, quib.exe ends with status 1" ||
    fail "after the box the exit status is '${code:-none}'"
else
  fail "no Error Handler box within 60 s without a virtual desktop"
fi
wait "$wine_pid" 2>/dev/null
wine_pid=
exit "$status"
