#!/usr/bin/env bash
# Draws the Vadi icon (vadi/Vadi.ico): a small maze with white walls on black
# and the walker's red trail from the entrance at the top-left to the exit at
# the bottom-right. Needs ImageMagick.
#   tools/icons/make-vadi-icon.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Drawn large on a 6 by 6 grid of 40-pixel cells from (8, 8), then shrunk to
# each icon size. The trail runs through cell centres (28 + 40 x, 28 + 40 y).
trail=(0,28 108,28 108,68 68,68 68,148 148,148 148,108 228,108 228,188 188,188 188,228 256,228)
walls=(
  '8,8 248,8' '248,8 248,208'           # top and right frame, exit gap below
  '248,248 8,248' '8,248 8,48'          # bottom and left frame, entrance gap above
  '48,48 48,248' '48,48 88,48' '128,8 128,128' '88,88 128,88' '88,88 88,128'
  '168,128 208,128' '208,128 208,168' '48,168 168,168' '168,168 168,248' '208,208 248,208'
)
args=(-size 256x256 xc:black -stroke '#ff2020' -strokewidth 18)
for ((i = 1; i < ${#trail[@]}; i++)); do args+=(-draw "line ${trail[i - 1]} ${trail[i]}"); done
args+=(-stroke white -strokewidth 8)
for wall in "${walls[@]}"; do args+=(-draw "line $wall"); done
convert "${args[@]}" "$work/icon.png"
for size in 48 32 16; do
  convert "$work/icon.png" -resize ${size}x${size} -depth 8 "$work/icon-$size.png"
done
convert "$work/icon-48.png" "$work/icon-32.png" "$work/icon-16.png" vadi/Vadi.ico
echo "vadi/Vadi.ico"
