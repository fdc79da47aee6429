#!/usr/bin/env bash
# Makes the pictures of README.md from real runs under Wine on a virtual
# 1024 by 768 display showing a known desktop (tools/desktop-picture.sh):
#   tools/gallery.sh [--settings-only] [NAME...]
# For each saver (all five without names) docs/<Name>.png, the saver full
# screen at a moment that shows its effect, scaled to 640 by 480 (at most
# 200 KB) (left out with --settings-only), and
# docs/<Name>-settings.png and docs/<Name>-settings-en.png, its settings
# dialog with the default settings on a Japanese and on an English Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

# Seconds after the start when each effect is at its most telling: the spots
# spread out, a maze grown and walked, the desktop half crumbled, the tiles
# flown apart, a few moves of the puzzle made.
declare -A moment=([Orvalis]=8 [Vadi]=14 [Zari]=3 [Zephrane]=2 [Morvex]=40)
settings_only=""
if [ "${1:-}" = "--settings-only" ]; then settings_only=yes; shift; fi
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(Orvalis Vadi Zari Zephrane Morvex)

if [ -z "${INSIDE_DISPLAY:-}" ]; then
  tools/setup.sh
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 --target "${names[@]}" >/dev/null
  INSIDE_DISPLAY=virtual exec tools/with-display --size 1024x768x24 "$0" ${settings_only:+--settings-only} "$@"
fi

build=build/win32
prefix=$PWD/$build/wineprefix
tools/wine-prefix start "$prefix"
trap 'tools/wine-prefix stop "$prefix"' EXIT
mkdir -p docs
shot=$(mktemp --suffix=.png)

for name in "${names[@]}"; do
  [ -n "${moment[$name]:-}" ] || { echo "gallery: no saver named '$name'" >&2; exit 1; }
  program=$(find "$build" -name "$name.scr" -not -path '*/CMakeFiles/*' | head -n1)
  [ -n "$program" ] || { echo "gallery: $name.scr is not built in $build" >&2; exit 1; }

  # The default settings: what a newcomer sees first.
  tools/wine-run "$prefix" reg delete "HKCU\\Software\\vostik\\ssaver\\$name" /f >/dev/null 2>&1 || true

  if [ -z "$settings_only" ]; then
    tools/desktop-picture.sh
    xdotool mousemove 1023 767
    tools/wine-run "$prefix" "$program" /s &
    sleep "${moment[$name]}"
    import -window root "$shot"
    xdotool key space
    wait
    convert "$shot" -resize 640x480 -strip "docs/$name.png"
    # Fine noise (the crumbling pixels) packs badly: fewer colours, undithered,
    # until it fits in 200 KB.
    for colours in 256 128 64 32; do
      [ "$(stat -c %s "docs/$name.png")" -gt 204800 ] || break
      convert "$shot" -resize 640x480 -strip +dither -colors "$colours" "png8:docs/$name.png"
    done
    echo "docs/$name.png"
  fi

  # The dialog in each language, as the user's Windows chooses it.
  for locale in ja_JP en_US; do
    suffix=""
    [ "$locale" = ja_JP ] || suffix=-en
    tools/desktop-picture.sh
    SAVER_WINE_LOCALE=$locale.UTF-8 tools/wine-run "$prefix" "$program" /c &
    window=""
    for _ in $(seq 50); do
      window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1) && [ -n "$window" ] && break
      sleep 0.2
    done
    [ -n "$window" ] || { echo "gallery: the settings dialog of $name did not show" >&2; exit 1; }
    sleep 0.5
    import -window "$window" -frame "$shot" 2>/dev/null || import -window "$window" "$shot"
    xdotool key Escape
    wait
    convert "$shot" -strip "docs/$name-settings$suffix.png"
    echo "docs/$name-settings$suffix.png"
  done
done
rm -f "$shot"
