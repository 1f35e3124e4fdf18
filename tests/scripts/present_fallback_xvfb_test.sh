#!/usr/bin/env bash
# QUIB_PRESENT=gpu where the GL driver can't or mustn't be had: under an address-space
# limit and a small stack (where the driver would crash rather than fail) and a limit
# on threads (where it would hang, one of its threads refused) quib
# doesn't load it and the window's surface presents; where the driver can't be
# loaded SDL's software renderer draws. Each run shows its 30 frames and exits 0,
# saying what presents and why. On an 8-bit screen nothing can present: the set-up
# fails with its message and, once its box is closed, status 1.
# labels: end-to-end window
#   $1: the quib executable  $2: the source tree
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xwininfo x11-utils

# presents NAME LINE COMMAND...: the demo under COMMAND, asked for the GPU path as
# typed (--present=gpu), says LINE (what presents and why, naming the option), and
# ends by QUIB_ESCAPE_AFTER with status 0.
presents() {
  local name=$1 line=$2 before=$failures
  shift 2
  timeout -s KILL 60 env QUIB_VIDEO=window QUIB_ESCAPE_AFTER=30 "$@" "$quib" --present=gpu >/dev/null \
    2>"$work/$name.err"
  local code=$?
  [ "$code" -eq 0 ] || fail "$name: exit $code"
  grep -qF "$line" "$work/$name.err" || fail "$name: no line '$line'"
  [ "$failures" -eq "$before" ] && echo "ok: $name"
  [ "$failures" -eq "$before" ] || sed 's/^/  | /' "$work/$name.err"
}

start_x
# AddressSanitizer reserves terabytes of address space: a sanitizer build can't start
# under a limit at all. (grep reads all of ldd's output, so ldd is never cut off.)
if ldd "$quib" 2>/dev/null | grep 'libasan' >/dev/null; then
  echo "skipped: address-limit (a sanitizer build)"
else
  presents address-limit \
    "quib: present surface (--present=gpu, but the GL driver is not loaded under an address-space limit" \
    prlimit --as=$((600 << 20)) --
fi
# 256 KB is well under the driver's 1 MB and still room for the sanitizer build's
# larger frames: at 32 KB its dlopen of the window module overflowed now and then.
presents small-stack \
  "quib: present surface (--present=gpu, but the GL driver is not loaded under a stack limit under 1 MB" \
  prlimit --stack=262144 --
# A limit on threads binds root not at all: as root the run is nobody's, with a home
# of its own and no settings file.
thread_limit="quib: present surface (--present=gpu, but the GL driver is not loaded under a limit on threads"
if [ "$(id -u)" -ne 0 ]; then
  presents thread-limit "$thread_limit" prlimit --nproc=1 --
elif ! setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x "$quib"; then
  echo "skipped: thread-limit (nobody can't run $quib from where it lies)"
else
  chmod 0711 "$work"
  mkdir -m 0777 "$work/nobody"
  presents thread-limit "$thread_limit" \
    HOME="$work/nobody" setpriv --reuid=65534 --regid=65534 --clear-groups -- prlimit --nproc=1 --
fi
presents no-gl-driver "quib: present gpu (--present=gpu: software, a software rasteriser)" \
  LIBGL_DRIVERS_PATH=/nonexistent
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null

# An 8-bit screen: neither the window's surface nor any renderer SDL has draws on it.
start_x 1280x1024 8
# Each way of presenting says what it tried, to the end of the line.
for present in auto surface gpu; do
  name=eight-bit-$present before=$failures
  QUIB_VIDEO=window QUIB_PRESENT=$present "$quib" >/dev/null 2>"$work/$name.err" &
  quib_pid=$!
  poll 20 or_ended "$quib_pid" has_box "Error Handler"
  kill -TERM "$quib_pid" 2>/dev/null
  code=0
  timeout 20 tail --pid="$quib_pid" -f /dev/null || { fail "$name: still running 20 s after SIGTERM"; kill -KILL "$quib_pid"; }
  wait "$quib_pid" || code=$?
  quib_pid=
  [ "$code" -eq 1 ] || fail "$name: exit $code, wanted 1"
  why=$(grep "^quib: the window can't be presented (" "$work/$name.err")
  [ -n "$why" ] || fail "$name: no line saying why"
  case "$why" in *"; )" | *"()") fail "$name: the line stops short: $why" ;; esac
  grep -q "^Error Handler: Couldn't set display mode.$" "$work/$name.err" || fail "$name: no set-up message"
  [ "$failures" -eq "$before" ] && echo "ok: $name"
done

exit "$status"
