#!/usr/bin/env bash
# The window module is quib's own or none: found only beside the executable's own
# path (from /proc, else from the path it was started by when that is absolute and
# is this program), never by a bare name, LD_LIBRARY_PATH or the current folder; and
# held to the executable's ABI, stamp size, record sizes, version and the id of the
# headers both are built from before anything of it is called: a module built from
# a tree with two fields added at the front of settings::Settings carries another id
# (made by the build's own cmake/shared_headers_id.cmake from such a tree). A module
# that is not this build's is refused in one line, status 2.
# Modules planted by a row say so in a file when they are loaded or called.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window
set -u
quib=$1
module=$(dirname "$quib")/quib-window.so

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
cc=$(command -v cc || command -v gcc || command -v clang)
[ -n "$cc" ] || { echo "FAIL: no C compiler to build the planted modules with"; exit 1; }

# Each row: NAME PLACE MODULE START WANT
#   PLACE   beside: MODULE beside a copy of quib, which is started from its folder;
#           cwd: in ../lib/quib of that folder, /proc hidden; ld-path: in a folder of
#           LD_LIBRARY_PATH, /proc hidden (the copy's own module beside it in both)
#   MODULE  real, or a planted one: abi-0, no-stamp, old-version, no-entry, sizes,
#           other-headers (built from the changed tree), short-stamp (this ABI, a
#           stamp without the headers' id)
#   START   absolute (by its whole path), relative (./quib), or lying (execve given
#           ./quib, argv[0] an absolute path to another program)
#   WANT    0, or the end of the line that refuses it (status 2)
rows=(
  "real-beside          beside   real         absolute  0"
  "abi-beside           beside   abi-0        absolute  its ABI is 0, this quib's OURS"
  "no-stamp-beside      beside   no-stamp     absolute  it has no quib_module_stamp"
  "old-version-beside   beside   old-version  absolute  its version is 0.0.1, this quib's VERSION"
  "sizes-beside         beside   sizes        absolute  its records are of another size (OutputHost 1, Frame 2 bytes; this quib's HOST and FRAME)"
  "no-entry-beside      beside   no-entry     absolute  it has no quib_open_window_output"
  "other-headers-beside beside   other-headers absolute it was built from other headers (their id OTHER, this quib's SHARED)"
  "short-stamp-beside   beside   short-stamp  absolute  its stamp is 36 bytes, this quib's 56"
  "cwd-absolute         cwd      no-stamp     absolute  0"
  "cwd-relative         cwd      no-stamp     relative  the window module can't be looked for: no /proc/self/exe, and the path it was started by is not an absolute path to it"
  "cwd-lying            cwd      no-stamp     lying     the window module can't be looked for: no /proc/self/exe, and the path it was started by is not an absolute path to it"
  "ld-path-relative     ld-path  no-stamp     relative  the window module can't be looked for: no /proc/self/exe, and the path it was started by is not an absolute path to it"
)

# The real module's stamp: its ABI, the sizes of its records, its version, its
# headers' id.
read -r abi host frame version shared < <(python3 - "$module" <<'EOF'
import struct, subprocess, sys
path = sys.argv[1]
data = open(path, "rb").read()
symbols = subprocess.run(["nm", "-D", path], capture_output=True, text=True).stdout.split("\n")
address = next(int(line.split()[0], 16) for line in symbols if line.endswith(" quib_module_stamp"))
phoff, = struct.unpack_from("<Q", data, 0x20)
phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
for i in range(phnum):
    kind, _, offset, vaddr, _, filesz = struct.unpack_from("<IIQQQQ", data, phoff + i * phentsize)
    if kind == 1 and vaddr <= address < vaddr + filesz:
        at = address - vaddr + offset
        abi, host, frame = struct.unpack_from("<III", data, at)
        print(abi, host, frame, data[at + 12:at + 36].split(b"\0")[0].decode(),
              data[at + 36:at + 56].split(b"\0")[0].decode())
EOF
)
[ -n "$shared" ] || { echo "FAIL: no stamp with a headers' id in $module"; exit 1; }

# headers_id FOLDER: the id the build gives the layer's headers in FOLDER.
headers_id() {
  cmake -DROOT="$1" -DOUT="$work/id.h" -P "$top/cmake/shared_headers_id.cmake" &&
    sed -nE 's/^#define QUIB_SHARED_HEADERS_ID "(.*)"$/\1/p' "$work/id.h"
}
need cmake cmake
top=$2
cp -r "$top/platform" "$work/tree"
[ "$(headers_id "$work/tree")" = "$shared" ] ||
  { echo "FAIL: the headers' id of the tree is not the module's $shared: not the build's way of making it"; exit 1; }
# Two fields at the front of settings::Settings.
sed -i 's/^struct Settings {$/&\n  int added_first = 0;\n  double added_second = 0;/' "$work/tree/settings/settings.h"
grep -q added_second "$work/tree/settings/settings.h" || { echo "FAIL: struct Settings not found to change"; exit 1; }
other=$(headers_id "$work/tree")
[ -n "$other" ] && [ "$other" != "$shared" ] || { echo "FAIL: the changed tree's headers' id is $other"; exit 1; }

# plant KIND PATH: a module of that kind at PATH.
plant() {
  local kind=$1 path=$2 defines=()
  local a=$abi h=$host f=$frame v=$version id=$shared entry=-DENTRY
  case "$kind" in
    abi-0) a=0 ;;
    old-version) v=0.0.1 ;;
    sizes) h=1 f=2 ;;
    no-entry) entry= ;;
    other-headers) id=$other ;;
    short-stamp) id= ;;
  esac
  defines=(-DSTAMP ${entry:+"$entry"} -DABI="$a" -DHOST="$h" -DFRAME="$f" -DVERSION="\"$v\"" ${id:+-DSHARED="\"$id\""})
  [ "$kind" = no-stamp ] && defines=(-DENTRY)
  mkdir -p "$(dirname "$path")"
  "$cc" -shared -fPIC -o "$path" "${defines[@]}" -x c - <<'EOF' || { echo "FAIL: the $kind module did not build"; exit 1; }
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
static void Mark(const char* what) {
  FILE* file = fopen(getenv("PLANTED_MARKS"), "a");
  if (file) fprintf(file, "%s\n", what), fclose(file);
}
__attribute__((constructor)) static void Loaded(void) { Mark("loaded"); }
#ifdef STAMP
#ifdef SHARED
struct Stamp { uint32_t abi, host_size, frame_size; char version[24]; char shared[20]; };
const struct Stamp quib_module_stamp = {ABI, HOST, FRAME, VERSION, SHARED};
#else
struct Stamp { uint32_t abi, host_size, frame_size; char version[24]; };
const struct Stamp quib_module_stamp = {ABI, HOST, FRAME, VERSION};
#endif
#endif
#ifdef ENTRY
void* quib_open_window_output(const void* host, void* why_not) {
  (void)host, (void)why_not;
  Mark("called");
  abort();
}
#endif
EOF
}

# Hiding /proc takes a mount namespace: root's, or a user namespace's.
hide_proc=
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  hide_proc="unshare -m"
elif unshare -rm true 2>/dev/null; then
  hide_proc="unshare -rm"
fi

# The sanitizers' runtime reads /proc at exit, whatever its options say, and fails
# the run without it. (grep reads all of ldd's output, so ldd is never cut off.)
sanitized=
ldd "$quib" 2>/dev/null | grep 'libasan' >/dev/null && sanitized=1

start_x

for row in "${rows[@]}"; do
  read -r name place kind start want <<<"$row"
  want=${want//OURS/$abi}
  want=${want//VERSION/$version}
  want=${want//HOST/$host}
  want=${want//FRAME/$frame}
  want=${want//OTHER/$other}
  want=${want//SHARED/$shared}
  before=$failures
  if [ "$place" != beside ] && [ -z "$hide_proc" ]; then
    echo "skip: $name: hiding /proc needs a mount namespace (root, or user namespaces)"
    continue
  fi
  if [ "$place" != beside ] && [ -n "$sanitized" ]; then
    echo "skip: $name: a sanitizer build can't run without /proc"
    continue
  fi
  # A copy of quib in a folder of its own, started from there; its own module beside
  # it but where the row plants one there.
  run=$work/$name
  mkdir -p "$run/bin"
  marks=$run/marks
  : >"$marks"
  cp "$quib" "$run/bin/quib"
  case "$place" in
    beside) if [ "$kind" = real ]; then cp "$module" "$run/bin/"; else plant "$kind" "$run/bin/quib-window.so"; fi ;;
    cwd) cp "$module" "$run/bin/" && plant "$kind" "$run/lib/quib/quib-window.so" ;;
    ld-path) cp "$module" "$run/bin/" && plant "$kind" "$run/planted/quib-window.so" ;;
  esac
  case "$start" in
    absolute) command=("$run/bin/quib") ;;
    relative) command=(./quib) ;;
    lying) command=(python3 -c 'import os; os.execv("./quib", ["/bin/true"])') ;;
  esac
  environment=(PLANTED_MARKS="$marks" QUIB_VIDEO=window QUIB_ESCAPE_AFTER=3 HOME="$run")
  [ "$place" = ld-path ] && environment+=(LD_LIBRARY_PATH="$run/planted")
  if [ "$place" = beside ]; then
    (cd "$run/bin" && env "${environment[@]}" "${command[@]}") >/dev/null 2>"$run.err"
  else
    # shellcheck disable=SC2016
    (cd "$run/bin" && $hide_proc sh -c 'mount -t tmpfs none /proc && exec env "$@"' sh "${environment[@]}" \
      "${command[@]}") >/dev/null 2>"$run.err"
  fi
  code=$?
  if [ "$want" = 0 ]; then
    [ "$code" -eq 0 ] || fail "$name: exit $code"
  else
    [ "$code" -eq 2 ] || fail "$name: exit $code, wanted 2"
    line=$(grep "^quib: " "$run.err" | tail -1)
    [[ "$line" == *"$want" ]] || fail "$name: the last line is \"$line\", wanted it to end \"$want\""
    [ "$(grep -cF "$want" "$run.err")" -eq 1 ] || fail "$name: not one line"
  fi
  grep -q called "$marks" && fail "$name: the planted module's entry was called"
  if [ "$place" != beside ] && grep -q loaded "$marks"; then fail "$name: the planted module was loaded"; fi
  if [ "$failures" -eq "$before" ]; then echo "ok: $name"; else sed 's/^/  | /' "$run.err"; fi
done

exit "$status"
