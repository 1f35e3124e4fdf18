#!/usr/bin/env bash
# Serves build-web/ (tools/build-web.sh) on this machine only and prints the address
# to open. PORT picks the port (default 8640); Ctrl+C stops it. 127.0.0.1 counts as a
# secure origin, so the page's service worker keeps it for offline there as on https.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=${PORT:-8640}
if [[ ! -f "$top/build-web/index.html" ]]; then
  echo "quib: build-web/ is missing; run tools/build-web.sh first" >&2
  exit 1
fi
echo "quib: open http://127.0.0.1:$port/ (settings in the address: ?scale=fit&refresh=host&frames=600)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$top/build-web"
