#!/usr/bin/env bash
# Puts a known "desktop" on the root window of the current X display: a
# gradient with two window-like panels and some text, so that the savers that
# work on the screen's own image have something to show:
#   desktop-picture.sh
set -euo pipefail
geometry=$(xdpyinfo | awk '/dimensions:/ {print $2}')
width=${geometry%x*}
height=${geometry#*x}
font=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
picture=$(mktemp --suffix=.png)
trap 'rm -f "$picture"' EXIT

# A window-like panel in per cent of the screen: x y width height title text.
draw=()
panel() {
  local x=$(( width * $1 / 100 )) y=$(( height * $2 / 100 ))
  local w=$(( width * $3 / 100 )) h=$(( height * $4 / 100 ))
  draw+=(-fill '#e8e8e8' -stroke '#404040' -draw "rectangle $x,$y $((x + w)),$((y + h))"
         -fill '#1c4f8c' -stroke none -draw "rectangle $((x + 1)),$((y + 1)) $((x + w - 1)),$((y + 22))"
         -fill white -pointsize 15 -annotate "+$((x + 8))+$((y + 17))" "$5"
         -fill '#303030' -pointsize 20 -annotate "+$((x + 16))+$((y + 64))" "$6")
}
panel 6 8 40 34 'メモ帳' 'スクリーンセーバー'
panel 54 60 38 30 'Explorer' 'C:\\Windows\\System32'
convert -size "$geometry" radial-gradient:'#f4d35e'-'#0d3b66' -font "$font" "${draw[@]}" \
  -fill white -pointsize 64 -gravity center -annotate 0 'Desktop' "$picture"
display -window root "$picture" || true  # sets the picture, reports 1
