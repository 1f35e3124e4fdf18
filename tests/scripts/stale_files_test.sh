#!/usr/bin/env bash
# Files a killed run left behind, folders that allow only part of what a folder can,
# a machine without /dev/null, and runs long enough to pass frame 999,999: none of
# them stops capture or silences the demo. Rows that need namespaces or another user
# (root, or unprivileged user namespaces) say why they are skipped.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end slow
set -u
quib=$1

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
for variable in $(compgen -e | grep '^QUIB_'); do unset "$variable"; done
export QUIB_VIDEO=headless
# No settings file, for whichever user runs a row.
export HOME=$work/home
unset XDG_CONFIG_HOME
mkdir -m 0755 "$HOME"

# Each row: NAME KIND ARGUMENT WANT
#   stale-pid-namespace  -       run in a PID namespace (quib is process 1 there)
#                                over the hidden names an earlier such run would
#                                leave, then killed mid-capture, then again: WANT is
#                                the last run's status
#   folder-mode          MODE    capture into a folder of that mode, as another user
#                                than its owner: WANT is 0, or the reason it is refused
#   no-dev-null          -       standard input closed and no /dev/null: WANT is the
#                                line on standard error
#   names-past-a-million -       frames 999,999 to 1,000,001 captured: WANT their names
rows=(
  "stale-pid-namespace   stale-pid-namespace  -     0"
  "folder-0333           folder-mode          0333  0"
  "folder-1733           folder-mode          1733  0"
  "folder-0733           folder-mode          0733  0"
  "folder-0555           folder-mode          0555  not writable"
  "folder-0111           folder-mode          0111  not writable"
  "folder-0222           folder-mode          0222  not writable"
  "no-dev-null           no-dev-null          -     quib: standard input is closed and /dev/null can't stand in for it: No such file or directory"
  "names-past-a-million  names-past-a-million -     999999.png a1000000.png a1000001.png"
)

# How this machine makes namespaces: as root, else in a user namespace of its own.
namespaces() {
  if [ "$(id -u)" -eq 0 ]; then
    unshare "$@" true 2>/dev/null && echo "unshare"
  elif unshare -r "$@" true 2>/dev/null; then
    echo "unshare -r"
  fi
}
pid_namespace=$(namespaces -pf --mount-proc)
mount_namespace=$(namespaces -m)

# As root a folder's mode binds only another user: the rows run as nobody then.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  chmod 0711 "$work"
fi

sanitized=
ldd "$quib" 2>/dev/null | grep 'libasan' >/dev/null && sanitized=1

skip() { echo "skip: $1: $2"; }

for row in "${rows[@]}"; do
  read -r name kind argument want <<<"$row"
  before=$failures
  case "$kind" in
    stale-pid-namespace)
      if [ -z "$pid_namespace" ]; then skip "$name" "no PID namespace to be had (root or user namespaces)"; continue; fi
      frames=$work/$name
      mkdir "$frames"
      # The hidden names a run that is process 1 would have used before, each held by
      # something that can't be overwritten.
      for frame in $(seq -w 000001 000040); do mkdir "$frames/.$frame.png.1.part"; done
      $pid_namespace -pf --mount-proc "$quib" --capture="$frames" --frames=2000 >/dev/null 2>"$work/$name.err" &
      quib_pid=$!
      poll 30 test -e "$frames/000050.png"
      kill -KILL "$quib_pid"
      wait "$quib_pid" 2>/dev/null
      quib_pid=
      grep -q "capture stopped" "$work/$name.err" && fail "$name: $(cat "$work/$name.err")"
      [ -e "$frames/000050.png" ] || fail "$name: the first run never captured frame 50"
      $pid_namespace -pf --mount-proc "$quib" --capture="$frames" --frames=60 >/dev/null 2>"$work/$name.err"
      code=$?
      [ "$code" -eq "$want" ] || fail "$name: exit $code, wanted $want: $(cat "$work/$name.err")"
      [ -e "$frames/000060.png" ] || fail "$name: no frame 60 after the second run"
      ;;
    folder-mode)
      if [ ${#as_user[@]} -gt 0 ] && ! "${as_user[@]}" test -x "$quib"; then
        skip "$name" "nobody can't run $quib from where it lies"
        continue
      fi
      frames=$work/$name
      mkdir "$frames"
      chmod "$argument" "$frames"
      "${as_user[@]}" "$quib" --capture="$frames" --frames=3 >/dev/null 2>"$work/$name.err"
      code=$?
      if [ "$want" = 0 ]; then
        [ "$code" -eq 0 ] || fail "$name: exit $code: $(cat "$work/$name.err")"
        [ "$(ls -A "$frames")" = "$(printf '000001.png\n000002.png\n000003.png')" ] ||
          fail "$name: the folder holds: $(ls -A "$frames" | tr '\n' ' ')"
      else
        [ "$code" -eq 2 ] || fail "$name: exit $code, wanted 2"
        grep -qx "quib: --capture=$frames: $want" "$work/$name.err" ||
          fail "$name: not refused as \"$want\": $(cat "$work/$name.err")"
      fi
      chmod 0755 "$frames"
      ;;
    no-dev-null)
      if [ -z "$mount_namespace" ]; then skip "$name" "no mount namespace to be had (root or user namespaces)"; continue; fi
      # shellcheck disable=SC2016
      $mount_namespace -m sh -c 'mount -t tmpfs none /dev && exec "$1" --frames=1 <&-' sh "$quib" >/dev/null \
        2>"$work/$name.err"
      code=$?
      [ "$code" -eq 2 ] || fail "$name: exit $code, wanted 2"
      [ "$(cat "$work/$name.err")" = "$want" ] || fail "$name: said \"$(cat "$work/$name.err")\""
      ;;
    names-past-a-million)
      if [ -n "$sanitized" ]; then skip "$name" "a million frames take minutes under the sanitizers"; continue; fi
      frames=$work/$name
      mkdir "$frames"
      "$quib" --capture="$frames" --capture-frames=999999-1000001 --frames=1000001 >/dev/null 2>"$work/$name.err"
      code=$?
      [ "$code" -eq 0 ] || fail "$name: exit $code: $(cat "$work/$name.err")"
      [ "$(cd "$frames" && echo *)" = "$want" ] || fail "$name: the folder holds, in order: $(cd "$frames" && echo *)"
      ;;
  esac
  if [ "$failures" -eq "$before" ]; then echo "ok: $name"; fi
done

exit "$status"
