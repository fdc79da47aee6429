#!/usr/bin/env bash
# Draws the Orvalis icon (orvalis/Orvalis.ico): a black square in which a
# round spot and a star spot show a sunny picture. Needs ImageMagick.
#   tools/icons/make-orvalis-icon.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Drawn large, then shrunk to each icon size.
convert -size 256x256 radial-gradient:'#ffe066'-'#1d5fa8' "$work/picture.png"
convert -size 256x256 xc:black -fill white \
  -draw 'circle 92,100 92,28' \
  -draw 'polygon 186,120 200,162 244,162 208,188 222,232 186,204 150,232 164,188 128,162 172,162' \
  "$work/mask.png"
convert "$work/picture.png" "$work/mask.png" -alpha off -compose CopyOpacity -composite \
  -background black -compose Over -flatten "$work/icon.png"
for size in 48 32 16; do
  convert "$work/icon.png" -resize ${size}x${size} -depth 8 "$work/icon-$size.png"
done
convert "$work/icon-48.png" "$work/icon-32.png" "$work/icon-16.png" orvalis/Orvalis.ico
echo "orvalis/Orvalis.ico"
