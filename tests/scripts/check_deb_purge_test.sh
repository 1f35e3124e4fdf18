#!/usr/bin/env bash
# tools/check-deb.sh purges only what its own install added, checked on a machine
# of stand-ins: apt-get, dpkg, dpkg-query and dpkg-deb on PATH keep a list of
# installed packages in a file. The install brings quib and a library, and while the
# package's checks run another install puts a package of its own there: the purge
# must take quib and the library and leave that one, and the check still passes.
#   $1: the quib executable  $2: the source tree
# labels: unit
set -u
top=$2

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"

# A tree of the script alone, with a package and no package tests of its own.
tree=$work/tree
mkdir -p "$tree/tools" "$tree/debian/tests" "$tree/build-deb" "$work/bin"
cp "$top/tools/check-deb.sh" "$tree/tools/"
printf 'Tests: meanwhile\nDepends: quib\n' >"$tree/debian/tests/control"
touch "$tree/build-deb/quib_1.0_amd64.deb"
# The package's one check: another install, as a user's at the same time.
printf '#!/bin/sh\necho someone-elses >>"%s"\n' "$work/installed" >"$tree/debian/tests/meanwhile"
chmod +x "$tree/debian/tests/meanwhile"
printf 'libc6\nbash\n' >"$work/installed"

# The stand-ins. apt-get: -s prints the plan; install adds quib and libquibdep;
# purge logs what it was asked and removes it.
cat >"$work/bin/apt-get" <<SH
#!/bin/bash
state=$work/installed
case "\$*" in
  *" -s "*) echo "Inst quib (1.0 local [amd64])"; echo "Inst libquibdep (2 Debian:12 [amd64])" ;;
  install*) printf 'quib\nlibquibdep\n' >>"\$state" ;;
  purge*)
    for package in "\$@"; do
      case \$package in -*|purge) ;; *) echo "\$package" >>"$work/purged"; grep -vx "\$package" "\$state" >"\$state.new"; mv "\$state.new" "\$state" ;; esac
    done ;;
esac
SH
cat >"$work/bin/dpkg-query" <<SH
#!/bin/sh
sed 's/^/ii  /' "$work/installed"
SH
printf '#!/bin/sh\necho amd64\n' >"$work/bin/dpkg"
# dpkg-deb: the package holds /usr/games/quib (never there on this stand-in machine).
cat >"$work/bin/dpkg-deb" <<'SH'
#!/bin/sh
case $1 in
  -c) echo "-rwxr-xr-x root/root 1000 2026-01-01 00:00 ./usr/games/quib-not-here" ;;
  -f) echo quib ;;
esac
SH
chmod +x "$work/bin/"*

said=$(PATH="$work/bin:$PATH" bash "$tree/tools/check-deb.sh" 2>&1)
code=$?
purged=$(sort "$work/purged" 2>/dev/null | paste -sd' ')
[ "$code" -eq 0 ] || fail "check-deb.sh ended with $code: $said"
[ "$purged" = "libquibdep quib" ] || fail "check-deb.sh purged '$purged', not 'libquibdep quib': $said"
grep -qx someone-elses "$work/installed" || fail "the package another install added is gone"
[ "$status" -eq 0 ] && echo "ok: purged $purged; someone-elses left installed"
exit "$status"
