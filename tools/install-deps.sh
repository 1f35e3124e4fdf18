#!/usr/bin/env bash
# Installs the Debian packages that are missing: with apt-get when run as root,
# otherwise it prints the one command to run and fails.
#   tools/install-deps.sh build   what building and running quib needs (tools/packages-build.txt)
#   tools/install-deps.sh         that and what the tests need (tools/packages.txt)
#   tools/install-deps.sh windows the Windows build and its tests (tools/packages-windows.txt)
#   tools/install-deps.sh deb     building and checking the Debian package (tools/packages-deb.txt)
#   tools/install-deps.sh cross-arm64  that, the arm64 cross build, its tests under qemu and
#                                 its package (tools/packages-cross-arm64.txt), adding dpkg's
#                                 arm64 architecture first
#   tools/install-deps.sh web     the web build and its tests: the three browsers, with their
#                                 Recommends (tools/packages-web.txt), and the tools
#                                 (tools/packages-web-tools.txt)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
lists=("$here/packages-build.txt")
case "${1:-all}" in
  build) ;;
  all) lists+=("$here/packages.txt") ;;
  windows) lists=("$here/packages-windows.txt") ;;
  deb) lists+=("$here/packages-deb.txt") ;;
  cross-arm64) lists+=("$here/packages-deb.txt" "$here/packages-cross-arm64.txt") ;;
  web) lists=("$here/packages-web.txt" "$here/packages-web-tools.txt") ;;
  *) echo "usage: tools/install-deps.sh [build|windows|deb|cross-arm64|web]" >&2; exit 2 ;;
esac
# The arm64 packages install beside the amd64 ones once dpkg takes that architecture.
new_architecture=
if [[ "${1:-}" == cross-arm64 ]] && [[ "$(dpkg --print-architecture)" != arm64 ]] &&
  ! dpkg --print-foreign-architectures | grep -qx arm64; then
  new_architecture=arm64
fi
# missing LIST...: the packages of the lists that are not installed.
missing() {
  local package native architectures
  native=$(dpkg --print-architecture)
  for package in $(cat "$@" | grep -v '^#'); do
    # Installed for this machine's architecture (or for all), whatever other
    # architectures (i386, for Wine) have of it too; "name:arm64" for arm64's.
    architectures="$native|all"
    [[ "$package" == *:* ]] && architectures=${package##*:}
    dpkg-query -W -f='${Architecture} ${Status}\n' "$package" 2>/dev/null |
      grep -qE "^($architectures) install ok installed$" || echo "$package"
  done
}
# What building and running quib needs comes with its Recommends, as a user's apt-get
# install brings it (SDL2's libdecor brings the plugin that decorates a Wayland
# window, for one), as do the web tests' browsers, so that the tests meet the machine
# users have; the tools only the tests and builds use, without.
mapfile -t desktop < <(missing "${lists[0]}")
mapfile -t tools < <(((${#lists[@]} > 1)) && missing "${lists[@]:1}")
((${#desktop[@]} + ${#tools[@]} == 0)) && [[ -z "$new_architecture" ]] && exit 0
if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  [[ -n "$new_architecture" ]] && dpkg --add-architecture "$new_architecture"
  echo "quib: installing $((${#desktop[@]} + ${#tools[@]})) missing packages with apt-get: ${desktop[*]} ${tools[*]}" >&2
  apt-get update -qq
  ((${#desktop[@]} == 0)) || apt-get install -y -qq "${desktop[@]}"
  ((${#tools[@]} == 0)) || apt-get install -y -qq --no-install-recommends "${tools[@]}"
else
  echo "quib needs these packages; install them with:" >&2
  [[ -n "$new_architecture" ]] && echo "  sudo dpkg --add-architecture $new_architecture && sudo apt-get update" >&2
  echo "  sudo apt-get install -y ${desktop[*]} ${tools[*]}" >&2
  exit 1
fi
