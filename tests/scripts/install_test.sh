#!/usr/bin/env bash
# Installs into a temporary folder (with DESTDIR and a prefix of its own) and checks
# the layout: the program, the desktop entry and its metainfo, the icons, the manual,
# the documents.
# labels: end-to-end
set -u
binary=$1
top=$2
build=$(dirname "$binary")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "install: $*"; exit 1; }

DESTDIR="$stage" cmake --install "$build" --prefix /opt/quib-test >/dev/null || fail "cmake --install failed"
root="$stage/opt/quib-test"

[[ -x "$root/bin/quib" ]] || fail "bin/quib missing"
# The installed program finds its window module: on a display that isn't there, the
# reason it gives is SDL's (the module ran), not a module that can't be loaded.
said=$(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:none QUIB_VIDEO=window timeout 20 "$root/bin/quib" 2>&1 >/dev/null)
[[ "$said" == *"SDL"* && "$said" != *"module"* ]] || fail "the installed program can't open its window module: $said"
app_id=io.github.quib.Quib
desktop="$root/share/applications/$app_id.desktop"
metainfo="$root/share/metainfo/$app_id.metainfo.xml"
[[ -f "$desktop" ]] || fail "desktop entry missing"
[[ -f "$metainfo" ]] || fail "metainfo missing"
for size in 16 24 32 48 64 256; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/quib.png"
  [[ -f "$icon" ]] || fail "icon $size missing"
  # The PNG's own header must say it is that size.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')
  [[ "$dims" == " 0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))" ]] ||
    fail "icon $size has the wrong size: $dims"
done
svg="$root/share/icons/hicolor/scalable/apps/quib.svg"
cmp -s "$svg" "$top/res/icons/quib.svg" || fail "the scalable icon is not res/icons/quib.svg"
[[ -f "$root/share/man/man6/quib.6" ]] || fail "manual page missing"
for doc in README.md LICENSE CHANGELOG.md building.md design.md performance.md; do
  [[ -f "$root/share/doc/quib/$doc" ]] || fail "share/doc/quib/$doc missing"
done

if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop entry: $out"
  [[ -z "$out" ]] || fail "desktop entry: $out"
else
  fail "desktop-file-validate is not installed"
fi
# The window action starts the program in a window.
grep -qx 'Actions=window;' "$desktop" || fail "desktop entry: no window action"
action=$(sed -n '/^\[Desktop Action window\]$/,/^\[/p' "$desktop")
grep -qx 'Name=Play in a window' <<<"$action" || fail "desktop entry: the window action is not \"Play in a window\""
grep -qx 'Exec=quib --window' <<<"$action" || fail "desktop entry: the window action does not run quib --window"

if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "metainfo: $out"
else
  fail "appstreamcli is not installed"
fi
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo: its id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo: it does not launch $app_id.desktop"
# Its screenshots are the README's pictures; its releases are the changelog's, this version's among them.
for picture in $(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo"); do
  [[ -f "$top/doc/pictures/$picture" ]] || fail "metainfo: screenshot $picture is not in doc/pictures"
  grep -q "(doc/pictures/$picture)" "$top/README.md" || fail "metainfo: screenshot $picture is not in the README"
done
[[ -n "$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")" ]] || fail "metainfo: no screenshots"
releases=$(sed -n 's|.*<release version="\([^"]*\)" date="\([^"]*\)">.*|\1 \2|p' "$metainfo")
changelog=$(sed -n 's|^## \([0-9][0-9.]*\) — \([0-9-]*\)$|\1 \2|p' "$top/CHANGELOG.md")
[[ -n "$releases" && "$releases" == "$changelog" ]] || fail "metainfo releases ($releases) are not the changelog's ($changelog)"
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$root/share/man/man6/quib.6" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "manual page warnings: $warnings"
  page=$(MANWIDTH=80 man -l "$root/share/man/man6/quib.6" 2>/dev/null | col -b)
  for word in QUIB_VIDEO QUIB_CAPTURE QUIB_FAULT "EXIT STATUS" Escape; do
    grep -q "$word" <<<"$page" || fail "manual page lacks $word"
  done
  version=$(sed -n 's/^project(quib VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
  grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo: no release $version"
  grep -q "quib $version" "$root/share/man/man6/quib.6" || fail "manual page lacks version $version"
else
  fail "man is not installed"
fi
echo "install layout checked under $root"
