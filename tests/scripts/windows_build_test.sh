#!/usr/bin/env bash
# The Windows executable as tools/build-windows.sh makes it: a stripped GUI program
# that needs only the system's own DLLs, takes DirectDraw from the system, carries the
# resources of res/resources.list and none of the layer's code.
#   $1: the quib executable (unused)  $2: the source tree
# labels: end-to-end
set -u
top=$2
# shellcheck source=lib/windows.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/windows.sh"
need_windows_tools x86_64-w64-mingw32-objdump x86_64-w64-mingw32-windres strings
need_windows_build
# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Magic.*PE32+' <<<"$headers" || fail "not a 64-bit executable"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a GUI-subsystem executable"
# Linked statically: the C++ runtime and libgcc are inside, only system DLLs outside.
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
[ "$dlls" = "ddraw.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll " ] || fail "imports $dlls"
grep -q 'DirectDrawCreate' <<<"$headers" || fail "DirectDrawCreate is not taken from the system's ddraw.dll"
# Stripped, as it ships.
sections=$(x86_64-w64-mingw32-objdump -h "$exe" | awk '$2 ~ /^\.debug/ {print $2}' | tr '\n' ' ')
[ -z "$sections" ] || fail "quib.exe carries debug sections: $sections"
# Names only the layer has: its settings and its messages.
if strings -a "$exe" | grep -E 'QUIB_(VIDEO|CAPTURE|FAULT)|SDL_|quib: video output'; then
  fail "the layer's code went into quib.exe"
fi

resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>&1)
for resource in '122 2 /\* RT_BITMAP' '123 2 /\* RT_BITMAP' '124 14 /\* RT_GROUP_ICON' '1 VERSIONINFO'; do
  grep -q "^$resource" <<<"$resources" || fail "no resource '$resource'"
done
version=$(sed -n 's/^project(quib VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
grep -q "\"FileVersion\", \"$version\"" <<<"$resources" || fail "the version block lacks FileVersion $version"
[ "$status" -eq 0 ] && echo "ok: quib.exe is a static GUI program of the demo alone, with its resources"
exit "$status"
