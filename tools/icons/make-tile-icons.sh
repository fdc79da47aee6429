#!/usr/bin/env bash
# Draws the icons of the two tile savers from one sunny picture cut into
# tiles. Needs ImageMagick.
#   zephrane/Zephrane.ico: tiles flying apart over black
#   morvex/Morvex.ico: a 3 by 3 sliding puzzle with one black hole
#   tools/icons/make-tile-icons.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Drawn large, then shrunk to each icon size.
convert -size 256x256 gradient:'#7ec8ff'-'#1f7a3a' \
  -fill '#ffd23f' -draw 'circle 180,70 180,30' \
  -fill '#2d5a27' -draw 'polygon 0,200 70,120 140,190 200,140 256,190 256,256 0,256' \
  "$work/picture.png"

# Zephrane: nine tiles of the picture, each flown away from its home cell.
args=(-size 256x256 xc:black)
places=("4 10" "96 0" "186 20" "0 96" "92 84" "180 104" "14 182" "104 180" "184 176")
i=0
for row in 0 1 2; do
  for column in 0 1 2; do
    read -r x y <<<"${places[$i]}"
    convert "$work/picture.png" -crop 70x70+$((column * 85 + 8))+$((row * 85 + 8)) +repage "$work/tile-$i.png"
    args+=("$work/tile-$i.png" -geometry +$x+$y -composite)
    i=$((i + 1))
  done
done
convert "${args[@]}" "$work/zephrane.png"

# Morvex: the picture in a 3 by 3 grid with black grid lines and the bottom
# right cell black, the tile left of it half slid in.
convert "$work/picture.png" \
  -fill black -draw 'rectangle 168,168 255,255' \
  "$work/morvex-base.png"
convert "$work/picture.png" -crop 85x85+85+171 +repage "$work/moving.png"
convert "$work/morvex-base.png" -fill black -draw 'rectangle 85,171 127,255' \
  "$work/moving.png" -geometry +128+171 -composite \
  -stroke black -strokewidth 6 -draw 'line 85,0 85,255' -draw 'line 170,0 170,170' \
  -draw 'line 0,85 255,85' -draw 'line 0,170 255,170' \
  "$work/morvex.png"

for name in zephrane morvex; do
  for size in 48 32 16; do
    convert "$work/$name.png" -resize ${size}x${size} -depth 8 "$work/$name-$size.png"
  done
done
convert "$work/zephrane-48.png" "$work/zephrane-32.png" "$work/zephrane-16.png" zephrane/Zephrane.ico
convert "$work/morvex-48.png" "$work/morvex-32.png" "$work/morvex-16.png" morvex/Morvex.ico
echo "zephrane/Zephrane.ico morvex/Morvex.ico"
