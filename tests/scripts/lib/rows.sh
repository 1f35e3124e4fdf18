# Shared by the scripts whose cases are rows of a table: sourced after lib/script.sh,
# with $quib set. Gives row; $row_functions (bash) is defined before each row's
# command, for the helpers a table's commands share.

# row NAME STATUS ERROR COMMAND: COMMAND (bash, run in a fresh folder that is also
# $HOME, with a clean environment; quib runs the executable, $QUIB names it, $TOP the
# source tree) must end with STATUS and print exactly ERROR on standard error (* in
# it matches anything; lines joined by newlines). Whatever the row, nothing but
# printable text reaches the terminal.
row() {
  local name=$1 want_status=$2 want_error=$3 command=$4 home
  home=$work/$(printf '%s' "$name" | tr -c 'a-zA-Z0-9' '_')
  mkdir -p "$home"
  chmod 755 "$home"  # rows may run as another user
  local said code
  said=$(cd "$home" && env -i PATH="$PATH" HOME="$home" QUIB="$quib" TOP="${top:-}" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
    timeout -s KILL 60 bash -c 'quib() { "$QUIB" "$@"; }
'"${row_functions:-}
$command" 2>&1 >"$home.out")
  code=$?
  local failed=
  [ "$code" -eq "$want_status" ] || failed="exit $code, wanted $want_status"
  # Only * is a wildcard in the wanted text: [, ], ? and \ stand for themselves.
  local pattern
  pattern=$(printf '%s' "$want_error" | sed 's/[][\\?]/\\&/g')
  # shellcheck disable=SC2053 # the pattern is a glob
  [[ "$said" == $pattern ]] || failed="${failed:+$failed; }standard error differs"
  if printf '%s' "$said" | LC_ALL=C grep -q '[^[:print:]]'; then
    failed="${failed:+$failed; }an unprintable byte on standard error"
  fi
  if [ -n "$failed" ]; then
    fail "$name: $failed"
    printf '  ran:    %s\n  wanted: %s\n' "$command" "$want_error"
    printf '%s\n' "$said" | cat -v | sed 's/^/  | /'
  else
    echo "ok: $name"
  fi
}
