# Shared by the scripts that test the Windows build: sourced, not run. Expects $top
# (the source tree).

# need_windows_tools TOOL...: ends the script as skipped (77) when a tool of the
# Windows build is missing, or as failed where the run must have them (CI sets
# REQUIRE_WINDOWS_BUILD=1 after tools/build-windows.sh installed them).
need_windows_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    if [ "${REQUIRE_WINDOWS_BUILD:-0}" = 1 ]; then
      echo "FAIL: $tool is missing (tools/build-windows.sh installs it)"
      exit 1
    fi
    echo "SKIP: $tool is missing (tools/build-windows.sh installs it)"
    exit 77
  done
}

# need_windows_build: sets $exe to the x86-64 quib.exe that tools/build-windows.sh
# made, skipping or failing as need_windows_tools does when there is none.
need_windows_build() {
  exe="$top/build-windows/quib.exe"
  [ -f "$exe" ] && return
  if [ "${REQUIRE_WINDOWS_BUILD:-0}" = 1 ]; then
    echo "FAIL: no build-windows/quib.exe (tools/build-windows.sh makes it)"
    exit 1
  fi
  echo "SKIP: no build-windows/quib.exe (tools/build-windows.sh makes it)"
  exit 77
}

# use_wine_prefix: Wine runs from a fresh prefix in $work, quietly, without prompts to
# install its .NET and HTML engines.
use_wine_prefix() {
  export WINEPREFIX="$work/prefix" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# end_wine: Wine's server ends and the prefix goes, before lib/script.sh ends the X
# server; the prefix is not worth keeping even when the rest of $work is.
end_wine() {
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
  fi
  rm -rf "$WINEPREFIX"
}
