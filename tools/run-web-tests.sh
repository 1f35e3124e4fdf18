#!/usr/bin/env bash
# The web build's end-to-end tests: builds build-web/ (tools/build-web.sh) once,
# installs what tools/packages-web.txt lists (the three browsers among them) and the
# locked test driver (tests/web/package-lock.json), and runs tests/web/ with node's
# test runner in each browser against the page served on 127.0.0.1, comparing its
# frames with the native build/quib's (tools/run-tests.sh builds it): Debian's
# chromium, firefox-esr and WebKitGTK (MiniBrowser under WebKitWebDriver, on an Xvfb
# screen of its own). It says how long each browser took, and fails when any fails.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/install-deps.sh" web
need=()
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
if ((${#need[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "quib: the web tests need: sudo apt-get install -y ${need[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
if [[ ! -x "$top/build/quib" ]]; then
  echo "quib: build/quib is missing; run tools/run-tests.sh first" >&2
  exit 1
fi
bash "$top/tools/build-web.sh"
# The locked driver, installed beside the build, not among the sources.
mkdir -p "$top/build-web-test"
cp "$top/tests/web/package.json" "$top/tests/web/package-lock.json" "$top/build-web-test/"
(cd "$top/build-web-test" && npm ci --no-audit --no-fund --loglevel=error)
# Every case in each, on the one build: Chromium over its DevTools protocol, Firefox
# over WebDriver BiDi, WebKit over classic WebDriver. A case a browser's driver cannot
# run is skipped, with the reason, in the output.
failed=()
for browser in chromium firefox webkit; do
  echo "quib: the page's tests in $browser" >&2
  began=$SECONDS
  WEB_TEST_BROWSER=$browser node --test "$top/tests/web/" || failed+=("$browser")
  echo "quib: $browser took $((SECONDS - began)) s" >&2
done
if ((${#failed[@]})); then
  echo "quib: the page's tests failed in ${failed[*]}" >&2
  exit 1
fi
