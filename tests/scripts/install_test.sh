#!/usr/bin/env bash
# Installs into a temporary folder (with DESTDIR and a prefix of its own) and checks
# the layout: the program, the desktop entry, the icons, the manual, the documents.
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
[[ -f "$root/share/applications/quib.desktop" ]] || fail "desktop entry missing"
for size in 16 24 32 48 64 256; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/quib.png"
  [[ -f "$icon" ]] || fail "icon $size missing"
  # The PNG's own header must say it is that size.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')
  [[ "$dims" == " 0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))" ]] ||
    fail "icon $size has the wrong size: $dims"
done
[[ -f "$root/share/man/man6/quib.6" ]] || fail "manual page missing"
for doc in README.md LICENSE CHANGELOG.md; do
  [[ -f "$root/share/doc/quib/$doc" ]] || fail "share/doc/quib/$doc missing"
done

if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$root/share/applications/quib.desktop" 2>&1) || fail "desktop entry: $out"
  [[ -z "$out" ]] || fail "desktop entry: $out"
else
  fail "desktop-file-validate is not installed"
fi
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$root/share/man/man6/quib.6" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "manual page warnings: $warnings"
  page=$(MANWIDTH=80 man -l "$root/share/man/man6/quib.6" 2>/dev/null | col -b)
  for word in QUIB_VIDEO QUIB_CAPTURE QUIB_FAULT "EXIT STATUS" Escape; do
    grep -q "$word" <<<"$page" || fail "manual page lacks $word"
  done
  version=$(sed -n 's/^project(quib VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
  grep -q "quib $version" "$root/share/man/man6/quib.6" || fail "manual page lacks version $version"
else
  fail "man is not installed"
fi
echo "install layout checked under $root"
