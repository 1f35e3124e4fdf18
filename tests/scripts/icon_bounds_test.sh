#!/usr/bin/env bash
# The window icon's bounds, as a table: PNG images that claim far more than an icon
# holds (65536 square in 69 bytes, 8192 square, 100000 square, a million wide and one high), and
# one larger than its icon directory entry lists, each reach the layer's icon lookup
# as an icon resource (tests/icon_probe.cpp) and are refused in one line that names
# the size, with the process's peak memory that of a process that allocated nothing
# for them; an image as large as its entry says, or 256 square in a 256 entry, is
# taken. A process is capped at 2 GiB of address space here, so that an unbounded
# decode fails quickly rather than filling the machine.
#   $1: the quib executable  $2: the source tree
# labels: unit
set -u
quib=$1
# Absolute: the rows run in folders of their own.
probe=$(cd "$(dirname "$quib")" && pwd)/tests/quib-icon-probe

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
[ -x "$probe" ] || skip "$probe is not built"
need python3 python3
need prlimit util-linux
[ -x /usr/bin/time ] || need time time

# The images, each in bytes as a file planted there would hold them: a header that
# claims WxH and a few bytes of pixels (a whole picture for the ones to be taken).
python3 - "$work" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
def png(w, h, whole=False):
    rows = b''.join(b'\0' + bytes([x & 255, 40, 80, 255]) * w for x in range(h)) if whole else bytes(64)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
for name, data in {'claims-65536': png(65536, 65536), 'claims-8192': png(8192, 8192), 'claims-100000': png(100000, 100000),
                   'claims-1000000x1': png(1000000, 1), 'whole-32': png(32, 32, True),
                   'whole-256': png(256, 256, True)}.items():
    open(f'{sys.argv[1]}/{name}.png', 'wb').write(data)
PY

# No address-space cap under the sanitizers: their shadow memory alone is terabytes.
cap=(prlimit --as=$((2 << 30)))
ldd "$probe" 2>/dev/null | grep -q libasan && cap=()

# shellcheck source=lib/rows.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/rows.sh"
# icon IMAGE LISTED: the probe on $images/IMAGE.png in an entry of LISTED, its
# standard error passed on and its status returned; an icon taken must be LISTED
# square, and a peak resident size past 64 MiB is said and ends the row with 3.
# The cap as the rows' shell reads it back: printf given no word would make it one
# empty word, which /usr/bin/time then fails to run.
caps=
((${#cap[@]} == 0)) || caps=$(printf '%q ' "${cap[@]}")
row_functions="images=$(printf %q "$work"); probe=$(printf %q "$probe"); cap=($caps)"'
icon() {
  local code peak taken
  taken=$(/usr/bin/time -f %M -o rss "${cap[@]}" "$probe" "$images/$1.png" "$2" 2>err)
  code=$?
  grep -v "^Command exited" err >&2
  [ $code != 0 ] || [ "$taken" = "icon $2x$2" ] || echo "taken as: $taken" >&2
  peak=$(tail -1 rss)
  [ "$peak" -le 65536 ] || { echo "peak memory $peak kB" >&2; return 3; }
  return $code
}'

row "65536 square claimed in 69 bytes, in a 256 entry" 1 \
  "quib-icon-probe: refused: image 1 (listed 256x256): 65536x65536 is larger than 256x256" 'icon claims-65536 256'
# 256 MiB of pixels, which the cap would let through: only the peak shows it.
row "8192 square, in a 256 entry" 1 \
  "quib-icon-probe: refused: image 1 (listed 256x256): 8192x8192 is larger than 256x256" 'icon claims-8192 256'
row "100000 square, in a 256 entry" 1 \
  "quib-icon-probe: refused: image 1 (listed 256x256): 100000x100000 is larger than 256x256" 'icon claims-100000 256'
row "a million wide and one high, in a 256 entry" 1 \
  "quib-icon-probe: refused: image 1 (listed 256x256): 1000000x1 is larger than 256x256" 'icon claims-1000000x1 256'
row "32 square, in a 16 entry" 1 \
  "quib-icon-probe: refused: image 1 (listed 16x16): 32x32 is larger than 16x16" 'icon whole-32 16'
row "32 square, as its entry says" 0 "" 'icon whole-32 32'
row "256 square, in a 256 entry" 0 "" 'icon whole-256 256'

exit "$status"
