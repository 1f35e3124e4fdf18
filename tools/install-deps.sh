#!/usr/bin/env bash
# Installs the Debian packages that are missing: with apt-get when run as root,
# otherwise it prints the one command to run and fails.
#   tools/install-deps.sh build   what building and running quib needs (tools/packages-build.txt)
#   tools/install-deps.sh         that and what the tests need (tools/packages.txt)
#   tools/install-deps.sh windows the Windows build and its tests (tools/packages-windows.txt)
#   tools/install-deps.sh deb     building and checking the Debian package (tools/packages-deb.txt)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
lists=("$here/packages-build.txt")
case "${1:-all}" in
  build) ;;
  all) lists+=("$here/packages.txt") ;;
  windows) lists=("$here/packages-windows.txt") ;;
  deb) lists+=("$here/packages-deb.txt") ;;
  *) echo "usage: tools/install-deps.sh [build|windows|deb]" >&2; exit 2 ;;
esac
mapfile -t wanted < <(cat "${lists[@]}" | grep -v '^#' | sed '/^[[:space:]]*$/d')
missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0
if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  echo "quib: installing ${#missing[@]} missing packages with apt-get: ${missing[*]}" >&2
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "quib needs these packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
