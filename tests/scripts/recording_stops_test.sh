#!/usr/bin/env bash
# A stop never loses a clip, as a table: headless runs recording a clip (every frame
# captured too, to hold the clip to) are stopped as users and machines stop them, by
# SIGTERM, SIGINT or SIGHUP at 1, 4 and 8 s, by `timeout` (two signals at once), by a
# signal to the process and its group at once, by a second stop 3 s after the first
# while a slow clip is being finished, on two busy cores and on two far busier ones.
# Each clip decodes to its last frame, holds as many frames as quib said it recorded,
# each close to the frame captured at its time; a thread that can't be had is refused in one line, and -q
# leaves only errors.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end slow
set -u
quib=$1
top=$2
clip_check=$(dirname "$quib")/tests/quib-clip-check

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
[ -x "$clip_check" ] || skip "$clip_check is not built (no FFmpeg development files)"
need taskset util-linux
need prlimit util-linux
need setpriv util-linux
chmod 755 "$work"  # the rows run as nobody go in here too
# In a sanitizer build, no leak check at exit: on two busy cores LeakSanitizer's scan
# outlasts the ending's grace, so the stop's signal ends a run that was right (143),
# and --nproc=1 refuses it the thread it needs. Leaks are the headless rows' and
# valgrind's to find; the sanitizers still look at every access here.
if ldd "$quib" 2>/dev/null | grep -q libasan; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fi

# shellcheck source=lib/rows.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/rows.sh"
# stopped DELAY SIGNAL AGAIN CLIP [QUIB-ARGS...]: quib records CLIP headless (every
# frame captured into f/), is sent SIGNAL DELAY s after its first frame and, unless
# AGAIN is 0, again AGAIN s after that; its standard error is passed on and its
# status returned, and a line is added unless CLIP plays (see plays).
# plays CLIP: the clip decodes to its end, holds as many frames as quib said it
# recorded into it, each equal to (GIF) or within 30 dB of (WebM, MP4) the frame
# captured at its time; else says why and sets bad.
# on CORES: the rows after it run quib on those cores only, with a busy loop on each
# (for at most a minute, whatever becomes of the row).
row_functions='clip_check='"$(printf %q "$clip_check")"'
plays() {
  local clip=$1 said out scale=
  said=$(sed -nE "s/^quib: recorded ([0-9]+) (of [0-9]+ )?frames into $clip.*/\1/p" err)
  [ -n "$said" ] || { bad=1; echo "no line says how many frames $clip holds" >&2; return; }
  case $clip in *.webm | *.mp4) scale="$(sed -nE "s/.*--record-scale=([0-9]).*/\1/p" <<<"$args") 30" ;; esac
  [ "$scale" = " 30" ] && scale="2 30"
  # shellcheck disable=SC2086 # scale is two words or none
  out=$("$clip_check" "$clip" f 1 $scale 2>&1) || { bad=1; echo "$clip does not play: $out" >&2; return; }
  [[ $out == "frames $said "* ]] || { bad=1; echo "$clip holds $(head -1 <<<"$out"), quib said $said" >&2; }
}
with=()
on() {
  with=(taskset -c "$1")
  for core in ${1//,/ }; do timeout 60 taskset -c "$core" bash -c "while :; do :; done" & done
  trap "kill \$(jobs -p) 2>/dev/null" EXIT
}
stopped() {
  local delay=$1 signal=$2 again=$3 clip=$4 pid code
  shift 4
  args="$*"
  "${with[@]}" "$QUIB" --headless --capture=f --record="$clip" "$@" 2>err &
  pid=$!
  # DELAY counts from the first frame: a loaded machine takes its time to start, and
  # a stop before quib has armed its handlers ends it by the signal, as before any clip.
  for _ in $(seq 600); do [ -z "$(ls f 2>/dev/null)" ] && kill -0 $pid 2>/dev/null || break; sleep 0.05; done
  sleep "$delay"
  kill -"$signal" $pid
  if [ "$again" != 0 ]; then sleep "$again"; kill -"$signal" $pid; fi
  wait $pid
  code=$?
  cat err >&2
  plays "$clip"
  return $code
}'

# The whole clip, or, where finishing took longer than its bound (a machine loaded
# further still), the frames encoded by then with a line that says so: never none.
ended="quib: showing nothing and running until stopped: Ctrl+C ends it
quib: recorded * frames into c.webm*
quib: headless run ended after * frames"
# On two cores, each with a busy loop: a WebM four times the picture then takes some
# seconds to finish, past the ending's own grace. The cores are the first two this
# script may run on, so that a run confined to some cores stays on them.
cores=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')
core=${cores%%,*}
for signal in TERM INT HUP; do
  for delay in 1 4 8; do
    row "SIG$signal at $delay s, WebM at scale 4 on two busy cores: the clip plays" 0 "$ended" \
      "on $cores; stopped $delay $signal 0 c.webm --record-scale=4"
  done
done

# timeout signals its child, then its whole group: the two are one stop.
# Six busy loops on each: the encoder, far behind, has a whole queue to finish when
# the stop comes, each frame of it the best part of a second, and none may be held
# back unwritten when the bound comes.
six=$cores
for _ in 1 2 3 4 5; do six=$six,$cores; done
# On a machine loaded further still (the whole suite beside it) a frame can take
# seconds, and the ending outlast the bound and its grace: the clip's own thread
# then commits what was encoded and ends quib by the signal. Either way it plays.
row "SIGTERM at 4 s, WebM at scale 4 on two cores with six busy loops each: the clip plays" 0 \
  "quib: showing nothing and running until stopped: Ctrl+C ends it
quib: recorded * frames into c.webm*" "on $six; stopped 4 TERM 0 c.webm --record-scale=4; code=\$?
hurried='quib: recorded [0-9]* frames into c.webm; the stop could not wait for the rest, so it ends there'
[ \$code = 143 ] && grep -qx \"\$hurried\" err && code=0
exit \$((code + \${bad:-0} * 100))"

row "timeout's two signals are one stop" 124 "${ended//c.webm/p.mp4}" \
  'on '$cores'; "${with[@]}" timeout 2 "$QUIB" --headless --capture=f --record=p.mp4 --record-scale=4 2>err
code=$?; args=--record-scale=4; cat err >&2; plays p.mp4; exit $code'
row "the process and its group signalled at once" 0 "$ended" '
on '$cores'; setsid "${with[@]}" "$QUIB" --headless --capture=f --record=c.webm --record-scale=4 2>err & pid=$!
sleep 2; kill -TERM -- $pid -$pid; wait $pid; code=$?; args=--record-scale=4; cat err >&2; plays c.webm; exit $code'

# One core shared with three busy loops: the clip takes well over 3 s to finish, so
# the second stop comes while it is finished, and ends quib by the signal with what
# was encoded committed.
row "a second stop 3 s later commits what was encoded" 143 \
  "quib: showing nothing and running until stopped: Ctrl+C ends it
quib: recorded * frames into c.webm; the stop could not wait for the rest, so it ends there" \
  "on $core,$core,$core; stopped 4 TERM 3 c.webm --record-scale=4"

row "-q leaves recording's lines out" 0 "" 'quib -q --headless --frames=3 --record=q.gif'
row "-q keeps recording's errors" 2 "quib: --record=none/q.gif: No such file or directory" \
  'quib -q --headless --frames=3 --record=none/q.gif'

# Resources refused in words.
if [ "$(id -u)" -eq 0 ]; then
  row "no thread for the encoder" 1 "quib: --record=x.gif: no thread for the encoder: Resource temporarily unavailable" \
    'chmod 777 .; prlimit --nproc=1 setpriv --reuid=65534 --regid=65534 --clear-groups -- "$QUIB" --headless --frames=30 --record=x.gif'
else
  row "no thread for the encoder" 1 "quib: --record=x.gif: no thread for the encoder: Resource temporarily unavailable" \
    'prlimit --nproc=1 "$QUIB" --headless --frames=30 --record=x.gif'
fi

exit "$status"
