# Shared by the scripts that run the demo under weston: sourced, not run, after
# lib/script.sh and lib/xvfb.sh. Weston's x11 back end runs nested in Xvfb (which
# gives it a seat), with its pixman renderer; its sockets and the demo's Wayland
# connection are in a folder of the run's own. Sets weston_pid.
need weston weston
weston_pid=
weston_lib=$(dirname "${BASH_SOURCE[0]}")
before_end() { [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null; }

# Mesa's llvmpipe draws with a thread per core otherwise.
export LP_NUM_THREADS=2
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A plain green desktop with no panel and no animations, so that a window is the
# only thing on it that is not green.
cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff00c000
animation=none
startup-animation=none
close-animation=none
focus-animation=none
locking=false
EOF

# listening NAME: weston listens on the socket NAME, or has ended (and will not).
listening() {
  [ -S "$XDG_RUNTIME_DIR/$1" ] && return 0
  running "$weston_pid" || return 0
  return 1
}

# start_weston NAME ARGS...: weston on the socket NAME; waits until it listens.
start_weston() {
  local name=$1
  shift
  weston --socket="$name" --config="$work/weston.ini" "$@" >"$work/$name.log" 2>&1 &
  weston_pid=$!
  poll 20 listening "$name" && return 0
  echo "FAIL: weston $* did not start within 20 s"
  cat "$work/$name.log"
  exit 1
}

stop_weston() {
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
  weston_pid=
}

# output_window: the X window weston draws its output into, in $output.
output_window() {
  output=$(xwininfo -root -tree | awk '/"Weston Compositor - screen0"/ {print $1; exit}')
  [ -n "$output" ]
}

# pointer_into_output X Y: the X pointer out of weston's output window (its screen is
# larger) and back in at (X, Y). Weston started under the pointer takes no motion
# until the pointer enters its window, and draws its own where it started, at the
# output's top left, over whatever window is placed there.
pointer_into_output() {
  local width height
  read -r width height < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  xdotool mousemove "$((width - 1))" "$((height - 1))" mousemove "$1" "$2"
}

# minimise: clicks the minimise button libdecor's cairo plugin draws on the one window
# on weston's output until no title bar is shown (a click the busy client takes late,
# or as the one that focuses it, is made again: three at most); status 1, saying why,
# when there is none to click or the window stays. The button clicked is left in $at.
minimise() {
  local try
  at=
  for try in 1 2 3; do
    import -window "$output" "$work/minimise.png"
    at=$(python3 "$weston_lib/minimise_button.py" "$work/minimise.png" 1) || { echo "no title bar to minimise by"; return 1; }
    xdotool mousemove "${at% *}" "${at#* }" click 1
    poll 10 minimised && return 0
  done
  echo "the window is still shown after $try clicks on its minimise button at $at"
  return 1
}

# minimised: no title bar on weston's output, so no window shown.
minimised() {
  import -window "$output" "$work/minimised.png"
  ! python3 "$weston_lib/minimise_button.py" "$work/minimised.png" 1 2>/dev/null >/dev/null
}
