#!/usr/bin/env bash
# No name is ever taken twice, one row a key: four windows on one screen, all writing
# into one screenshot folder and one clip folder, are sent F12 at once, round after
# round, then Shift+F12 at once to start a clip and again to end it, round after
# round. The runs refresh once a second, so four runs started together show the same
# frame in the same second and reach for the same names. Every success line must
# name a file of its own that is there and whole (a screenshot is the model's frame
# the line names; a clip decodes to as many frames as the line says), and each folder
# holds as many files as there were successes, nothing hidden left over. Then, with a
# file already under every name the keys can choose, a screenshot and a clip take
# the next numbered name and leave each planted file as it was.
#   $1: the quib executable  $2: the source tree
# labels: end-to-end window slow
set -u
# Absolute: the runs start from a folder of their own.
quib=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
frame_check=$(dirname "$quib")/tests/quib-frame-check

# shellcheck source=lib/script.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/script.sh"
# shellcheck source=lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
skip_without_xvfb
need xdotool xdotool
need ffprobe ffmpeg
need python3 python3
[ -x "$frame_check" ] || skip "$frame_check is not built"

runs=4
rounds=5
pids=()
wids=()
# The runs beside $quib_pid, which lib/script.sh ends by itself.
before_end() {
  local pid
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
}

# at_once KEY: KEY sent to every window at the same moment.
at_once() {
  local wid senders=()
  for wid in "${wids[@]}"; do
    xdotool key --window "$wid" "$1" 2>/dev/null &
    senders+=($!)
  done
  wait "${senders[@]}"
}

# lines PATTERN: how many lines of all the runs' standard errors match PATTERN.
lines() { cat "$work"/run-*.err | grep -cE "$1"; }
# at_least PATTERN N: that many lines or more.
at_least() { [ "$(lines "$1")" -ge "$2" ]; }

# round NAME KEY PATTERN N: KEY to every window at once, then until there are N lines
# matching PATTERN in all (30 s: a loaded machine is slow to answer four windows).
round() {
  at_once "$2"
  poll 30 at_least "$3" "$4" && return 0
  fail "$1: $2 to all $runs windows: $(lines "$3") lines /$3/ of $4 in 30 s"
  return 1
}

# check_names NAME FOLDER PATTERN: the paths the success lines give (PATTERN's first
# group the count, its second the path) are all different, all in FOLDER, and FOLDER
# holds exactly those files. Each is handed to whole_KIND in turn.
check_names() {
  local name=$1 folder=$2 pattern=$3 kind=$4 said files count path
  said=$(cat "$work"/run-*.err | sed -nE "s/$pattern/\1 \2/p")
  count=$(grep -c . <<<"$said")
  [ "$count" -gt 0 ] || { fail "$name: no success line"; return; }
  local distinct
  distinct=$(cut -d' ' -f2- <<<"$said" | sort -u | grep -c .)
  [ "$distinct" -eq "$count" ] ||
    fail "$name: $count successes name $distinct files: $(cut -d' ' -f2- <<<"$said" | sort | uniq -d | head -3 | tr '\n' ' ')"
  files=$(find "$folder" -mindepth 1 -maxdepth 1 | wc -l)
  [ "$files" -eq "$count" ] || fail "$name: $count successes, $files files in the folder: $(ls -A "$folder" | tr '\n' ' ')"
  while read -r number path; do
    case $path in "$folder"/quib-*) ;; *) fail "$name: '$path' is not in $folder"; continue ;; esac
    [ -f "$path" ] || { fail "$name: a line names $path, which is not there"; continue; }
    "whole_$kind" "$name" "$number" "$path"
  done <<<"$said"
  # Names another run held when this one came to commit: the row's point.
  contended=$(cut -d' ' -f2- <<<"$said" | grep -cE '_[0-9]+\.[a-z]+$')
}

# whole_shot NAME FRAME FILE: the screenshot is the model's frame FRAME.
whole_shot() {
  local out
  out=$("$frame_check" "$2" "$3" 2>&1) || fail "$1: $3 is not frame $2: $(head -2 <<<"$out")"
}

# whole_clip NAME FRAMES FILE: the clip decodes to FRAMES frames, without a complaint.
whole_clip() {
  local out
  out=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$3" 2>&1)
  [ "$out" = "$2" ] || fail "$1: $3 holds not the $2 frames said: $(head -3 <<<"$out")"
}

start_x 1280x1024
mkdir -p "$work/shots" "$work/clips"
for n in $(seq "$runs"); do
  mkdir -p "$work/run-$n"
  env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/run-$n" QUIB_VIDEO=window QUIB_WINDOWED=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" "$quib" --refresh=1 --screenshot-folder="$work/shots" \
    --record-folder="$work/clips" --record-format=apng >/dev/null 2>"$work/run-$n.err" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wid=$(timeout 60 xdotool search --all --sync --onlyvisible --pid "$pid" --name '^Quib Is Best' 2>/dev/null | head -1)
  [ -n "$wid" ] || { fail "no window from run $pid in 60 s: $(cat "$work"/run-*.err)"; exit 1; }
  wids+=("$wid")
done

shot='^quib: screenshot of frame ([0-9]+): (.*)$'
name="F12 to $runs windows at once, $rounds rounds"
for r in $(seq "$rounds"); do round "$name" F12 "$shot" $((r * runs)) || break; done
check_names "$name" "$work/shots" "$shot" shot
[ "$failures" -eq 0 ] && echo "ok: $name: $(lines "$shot") screenshots, each its own file, whole; $contended took a numbered name"

clip='^quib: recorded ([0-9]+) frames into (.*)$'
name="Shift+F12 to $runs windows at once, twice, $rounds rounds"
before=$failures
for r in $(seq "$rounds"); do
  round "$name" shift+F12 '^quib: recording from frame ' $((r * runs)) || break
  # Two flips at least in each clip.
  sleep 2
  round "$name" shift+F12 "$clip" $((r * runs)) || break
done
check_names "$name" "$work/clips" "$clip" clip
[ "$failures" -eq "$before" ] && echo "ok: $name: $(lines "$clip") clips, each its own file, whole; $contended took a numbered name"

# Files already there under every name the next minute of F12 and Shift+F12 can
# choose (each second's date with each frame one refresh a second can have reached
# by then): a screenshot and a clip of one run take the next numbered form, and
# every planted file still holds what it held.
name="F12 and Shift+F12 where each name they can choose is taken"
before=$failures
planted=$work/planted
mkdir "$planted"
wid=${wids[0]}
if press run-1 F12 "$shot"; then
  python3 - "$planted" "$line" <<'PY'
import datetime, re, sys
folder, line = sys.argv[1], sys.argv[2]
frame, date = re.search(r'frame ([0-9]+): .*/quib-([0-9-]{17})-frame-', line).groups()
start = datetime.datetime.strptime(date, '%Y-%m-%d-%H%M%S')
for second in range(60):
    when = (start + datetime.timedelta(seconds=second)).strftime('%Y-%m-%d-%H%M%S')
    for n in range(int(frame), int(frame) + second + 2):
        for extension in ('png', 'apng'):
            name = f'quib-{when}-frame-{n:06d}.{extension}'
            with open(f'{folder}/{name}', 'w') as planted:
                planted.write(f'planted as {name}\n')
PY
  # The runs' folders are the shots and clips folders: the planted names go there.
  cp -p "$planted"/*.png "$work/shots/" && cp -p "$planted"/*.apng "$work/clips/"
  press run-1 F12 "$shot" && taken_shot=$(sed -E 's/^quib: screenshot of frame [0-9]+: //' <<<"$line") &&
    whole_shot "$name" "$(sed -E 's/^quib: screenshot of frame ([0-9]+): .*/\1/' <<<"$line")" "$taken_shot"
  if press run-1 shift+F12 '^quib: recording from frame '; then
    sleep 2
    press run-1 shift+F12 "$clip" && taken_clip=$(sed -E "s/$clip/\2/" <<<"$line") &&
      whole_clip "$name" "$(sed -E "s/$clip/\1/" <<<"$line")" "$taken_clip"
  fi
  for taken in "${taken_shot:-}" "${taken_clip:-}"; do
    [ -n "$taken" ] || continue
    base=$(basename "$taken" | sed -E 's/_[0-9]+(\.[a-z]+)$/\1/')
    [ -f "$planted/$base" ] || fail "$name: $taken: its name was not among those planted"
    [ "$base" != "$(basename "$taken")" ] || fail "$name: $taken replaced the file planted there"
  done
  changed=$(cd "$planted" && for file in *; do
    folder=$work/shots
    [[ $file == *.apng ]] && folder=$work/clips
    cmp -s "$file" "$folder/$file" || echo "$file"
  done | head -3 | tr "\n" " ")
  [ -z "$changed" ] || fail "$name: planted files changed: $changed"
fi
[ "$failures" -eq "$before" ] && echo "ok: $name: $(basename "$taken_shot") and $(basename "$taken_clip")"

for wid in "${wids[@]}"; do xdotool key --window "$wid" Escape 2>/dev/null; done
for pid in "${pids[@]}"; do
  quib_pid=$pid
  end_quib "run $pid" 30 Escape && { [ "$ended" -eq 0 ] || fail "run $pid: exit status $ended"; }
done
pids=()
stop_x
exit "$status"
