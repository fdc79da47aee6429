#!/usr/bin/env bash
# Measures the desktop capture that comes before a saver's first frame on a
# desktop whose screen cannot be read, the secure saver's "ScreenSaver"
# desktop at 3840x2160, where the wallpaper is painted in its place: an 8K
# JPEG filled and stretched, a small JPEG filled, a 1x1 image tiled, against
# a plain capture of a readable screen of the same size. Prints each case's
# START line (tools/meter/WallpaperStartBench.cpp): first capture ms, median
# of five more, peak working set in MB (under Wine: Linux's peak resident set).
#   tools/wallpaper-start.sh [BUILD-DIR] [ROUNDS]     (default build/win32, 3 rounds)
# The test images are made here with ImageMagick and removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/win32}
rounds=${2:-3}
prefix=$PWD/$build/wineprefix
bench=$PWD/$build/tools/wallpaper_start_bench.exe
size=3840x2160
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A photograph-like 8K JPEG (smooth shapes and grain), a small one, one pixel.
convert -size 960x540 plasma:fractal -resize 7680x4320! -attenuate 0.3 +noise Gaussian -quality 90 "$scratch/8k.jpg"
convert "$scratch/8k.jpg" -resize 640x360! "$scratch/small.jpg"
convert -size 1x1 xc:'#3080c0' "$scratch/pixel.bmp"
ls -l "$scratch" >&2

run_case() {
  local before after
  touch "$scratch/result"
  before=$(wc -l <"$scratch/result")
  WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=en_US.UTF-8 \
    wine explorer "/desktop=ScreenSaver,$size" "$(winepath -w "$bench")" "$(winepath -w "$scratch/result")" "$@" \
    >/dev/null 2>&1 &
  for _ in $(seq 600); do
    after=$(wc -l <"$scratch/result")
    [ "$after" -gt "$before" ] && break
    sleep 0.2
  done
  wait
}

export WINEPREFIX=$prefix
tools/wine-prefix start "$prefix"
for _ in $(seq "$rounds"); do
  run_case screen
  run_case wallpaper "$(winepath -w "$scratch/8k.jpg")" fill
  run_case wallpaper "$(winepath -w "$scratch/8k.jpg")" stretch
  run_case wallpaper "$(winepath -w "$scratch/small.jpg")" fill
  run_case wallpaper "$(winepath -w "$scratch/pixel.bmp")" tile
done
tools/wine-prefix stop "$prefix"
sed "s|$(winepath -w "$scratch" | sed 's/\\/\\\\/g')\\\\||" "$scratch/result"
