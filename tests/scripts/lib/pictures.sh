# Shared by the Xvfb scripts that compare the screen with the frames the demo
# captured: sourced, not run. Expects $work (a scratch folder) and ImageMagick; each
# check calls fail (lib/script.sh or the script's own) and says "ok: ..." when it holds.

# shoot NAME CAPDIR [WINDOW]: a screenshot of the screen (or of one window) into
# $work/NAME.png, noting how many frames had been captured before and after it
# (shot_before, shot_after).
shoot() {
  local name=$1 capdir=$2 window=${3:-root}
  shot_before=$(ls "$capdir" | wc -l)
  import -window "$window" "$work/$name.png"
  shot_after=$(ls "$capdir" | wc -l)
}

# shot_frames CAPDIR: the files of the frames the last shot can show, the likeliest
# first: import takes the screen soon after it starts and spends the rest writing
# the file, so on a loaded machine the demo captures dozens of frames during a shot
# and the one on screen is among the first few of them.
shot_frames() {
  local frame file
  for frame in $(seq "$((shot_before > 3 ? shot_before - 3 : 1))" "$shot_after"); do
    file=$(printf '%s/%06d.png' "$1" "$frame")
    [ -f "$file" ] && echo "$file"
  done
}

# bars_black NAME SHOT X Y W H: everything of the shot outside the rectangle is black.
bars_black() {
  local name=$1 shot=$2 x=$3 y=$4 w=$5 h=$6 bars
  bars=$(convert "$shot" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" -format '%[max]' info: 2>&1)
  [ "$bars" = "0" ] || fail "$name: the bars around the ${w}x${h} picture at ($x, $y) are not black ($bars)"
}

# check_picture NAME SHOT X Y SCALE CAPDIR: the screenshot holds one of the demo's
# captured frames at (X, Y), each source pixel a SCALE x SCALE block of one colour,
# and black everywhere else. The frame's number is left in $shown_frame.
check_picture() {
  local name=$1 shot=$2 x=$3 y=$4 scale=$5 capdir=$6
  local w=$((640 * scale)) h=$((480 * scale))
  shown_frame=
  bars_black "$name" "$shot" "$x" "$y" "$w" "$h"

  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage "$work/picture.png"
  convert "$work/picture.png" -sample 640x480! "$work/source.png"
  convert "$work/source.png" -sample "${w}x${h}!" "$work/blocks.png"
  local off
  off=$(compare -metric AE "$work/picture.png" "$work/blocks.png" null: 2>&1)
  [ "$off" = "0" ] || fail "$name: $off screen pixels differ from their ${scale}x${scale} block"

  local colours
  colours=$(convert "$work/source.png" -format '%k' info:)
  [ "$colours" -ge 2 ] || fail "$name: the picture is a single colour; nothing was shown"

  # The frame on screen is one the demo captured just before or during the shot.
  local file frame
  for file in $(shot_frames "$capdir"); do
    if [ "$(compare -metric AE "$work/source.png" "$file" null: 2>&1)" = "0" ]; then
      frame=$(basename "$file" .png)
      frame=$((10#$frame))
      echo "ok: $name: the screen shows captured frame $frame at ${scale}x, $colours colours, pixels as exact blocks"
      shown_frame=$frame
      return 0
    fi
  done
  fail "$name: the picture matches none of the frames $shot_before-$shot_after captured around the shot"
}

# fit_off SHOT X Y W H CAPDIR: how many pixels of the W x H picture at (X, Y) differ
# (by more than 2 %) from the nearest frame captured around the shot, enlarged by
# nearest neighbour alone: only pixels at the edges of its shapes may (smoothed there).
# The first frame that differs in under 5 % of them ends the search (check_fit's
# bound): each look costs an enlargement and a compare of the whole picture.
fit_off() {
  local shot=$1 x=$2 y=$3 w=$4 h=$5 capdir=$6
  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage "$work/fit-picture.png"
  local best=999999999 file off
  for file in $(shot_frames "$capdir"); do
    convert "$file" -filter point -resize "${w}x${h}!" "$work/fit-model.png"
    off=$(compare -metric AE -fuzz 2% "$work/fit-picture.png" "$work/fit-model.png" null: 2>&1)
    [ "${off%%.*}" -lt "$best" ] && best=${off%%.*}
    [ "$best" -lt $((w * h / 20)) ] && break
  done
  echo "$best"
}

# check_fit NAME SHOT X Y W H CAPDIR: the screenshot holds a W x H picture at (X, Y),
# black around it, that is one of the frames captured around the shot enlarged, all
# but under 5 % of its pixels (fit_off).
check_fit() {
  local name=$1 shot=$2 x=$3 y=$4 w=$5 h=$6 capdir=$7 best
  bars_black "$name" "$shot" "$x" "$y" "$w" "$h"
  best=$(fit_off "$shot" "$x" "$y" "$w" "$h" "$capdir")
  if [ "$best" -lt $((w * h / 20)) ]; then
    echo "ok: $name: a ${w}x${h} picture at ($x, $y), all but $best of its pixels those of a captured frame"
  else
    fail "$name: $best pixels of the ${w}x${h} picture at ($x, $y) differ from every captured frame"
  fi
}
