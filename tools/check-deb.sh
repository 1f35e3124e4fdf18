#!/usr/bin/env bash
# The package tools/build-deb.sh made, as a user meets it (run as root): installed with
# apt-get install ./quib_*.deb, its tests (debian/tests: headless with the frames held
# to the model, in a window on Xvfb, a recording) run on the installed /usr/games/quib,
# then purged with whatever the install brought along, and no file of it may be left.
# Only what this install added is purged: a package another install put on the
# machine meanwhile is not this script's to take away.
#   tools/check-deb.sh [DIR]   the package in DIR (build-deb/)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$(realpath "${1:-$top/build-deb}")
deb=$(echo "$dir"/quib_*_"$(dpkg --print-architecture)".deb)
[[ -f "$deb" ]] || { echo "quib: no package in $dir; tools/build-deb.sh makes it" >&2; exit 1; }
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | sed -n 's/^ii  *//p' | sort; }
installed | grep -qx quib && { echo "quib: quib is installed already; purge it first" >&2; exit 1; }
before=$(installed)
work=$(mktemp -d)
export DEBIAN_FRONTEND=noninteractive
# The packages apt-get says it will install (its plan, "Inst NAME ..."), of those the
# ones that were not installed before and are now.
planned=
ours() { comm -12 <(echo "$planned") <(comm -13 <(echo "$before") <(installed)); }
purge() {
  mapfile -t brought < <(ours)
  ((${#brought[@]} == 0)) || apt-get purge -y -qq "${brought[@]}" >/dev/null
  rm -rf "$work"
}
trap purge EXIT
# As apt-get installs it for a user: with its Recommends, which recording needs.
planned=$(apt-get install -s -y "$deb" | sed -n 's/^Inst \([^ :]*\).*/\1/p' | sort -u)
apt-get install -y -qq "$deb" >/dev/null
echo "installed $(basename "$deb"), with: $(ours | tr '\n' ' ')"
for test in $(sed -n 's/^Tests: //p' "$top/debian/tests/control"); do
  mkdir "$work/$test"
  (cd "$top" && AUTOPKGTEST_TMP="$work/$test" "debian/tests/$test") || { echo "quib: debian/tests/$test failed" >&2; exit 1; }
done
# Its files, and its own folders (those named quib).
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ || $6 ~ /\/quib\/$/ {print substr($6, 2)}')
mapfile -t brought < <(ours)
trap - EXIT
purge
left=$(while read -r file; do if [[ -e "$file" || -L "$file" ]]; then echo "$file"; fi; done <<<"$files")
[[ -z "$left" ]] || { echo "quib: the purge left $left" >&2; exit 1; }
installed | grep -qx quib && { echo "quib: still installed after the purge" >&2; exit 1; }
still=$(comm -12 <(printf '%s\n' "${brought[@]}" | sort) <(installed))
[[ -z "$still" ]] || { echo "quib: the purge left installed: $still" >&2; exit 1; }
echo "ok: installed, its tests passed, purged; no file of $(dpkg-deb -f "$deb" Package) left"
