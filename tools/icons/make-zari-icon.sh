#!/usr/bin/env bash
# Draws the Zari icon: a small landscape whose lower part crumbles into
# falling pixels over black, at 48 by 48, 32 by 32 and 16 by 16, into
# zari/Zari.ico.
#   tools/icons/make-zari-icon.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

draw() {  # size, output
  local s=$1 out=$2
  # Sky and hill, the standing picture.
  convert -size "${s}x${s}" gradient:'#3a7bd5'-'#f6d365' \
    -fill '#2e8b57' -draw "ellipse $((s / 2)),$((s * 3 / 4)) $((s * 3 / 4)),$((s / 3)) 180,360" \
    "$work/picture.png"
  # Columns lose their lower rows unevenly: black below a ragged edge.
  local mask=("-fill" "black")
  local x
  for ((x = 0; x < s; x++)); do
    local top=$(( s / 2 + ( (x * x * 37 + x * 11) % (s / 3) ) ))
    mask+=("-draw" "line $x,$top $x,$((s - 1))")
  done
  convert "$work/picture.png" "${mask[@]}" "$work/crumbled.png"
  # A few falling pixels below the edge, in the picture's colours.
  local drops=()
  for ((x = 1; x < s; x += 3)); do
    local y=$(( s * 3 / 4 + (x * 13) % (s / 4) ))
    drops+=("-fill" "$( [ $((x % 2)) -eq 0 ] && echo '#2e8b57' || echo '#f6d365')" "-draw" "point $x,$y")
  done
  convert "$work/crumbled.png" "${drops[@]}" "$out"
}

draw 48 "$work/48.png"
draw 32 "$work/32.png"
draw 16 "$work/16.png"
convert "$work/48.png" "$work/32.png" "$work/16.png" zari/Zari.ico
echo zari/Zari.ico
