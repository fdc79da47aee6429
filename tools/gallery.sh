#!/usr/bin/env bash
# Makes the pictures of README.md from real runs under Wine on a virtual
# 1024 by 768 display showing a known desktop (tools/desktop-picture.sh):
#   tools/gallery.sh [--settings-only] [NAME...]
# For each saver (all five without names) docs/<Name>.webp, a few seconds of
# the saver full screen as an animated WebP of 480 by 360 (at most 1.5 MB)
# (left out with --settings-only; made by libwebp's img2webp and checked with
# webpmux), and docs/<Name>-settings.png and
# docs/<Name>-settings-en.png, its settings dialog with the default settings
# on a Japanese and on an English Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each animation shows: "START FRAMES STEP SPEEDUP", FRAMES screenshots
# STEP seconds apart from START seconds after the saver starts, played SPEEDUP
# times faster than they happened. The spots moving and the desktop crumbling
# or flying apart as they happen; the maze growing and being walked, and the
# puzzle's slides, faster.
declare -A clip=([Orvalis]="2 30 0.2 1" [Vadi]="1 48 0.5 4" [Zari]="0.5 30 0.2 1"
                 [Zephrane]="0.5 30 0.2 1" [Morvex]="2 40 0.75 3")
max_bytes=$((1536 * 1024))
settings_only=""
if [ "${1:-}" = "--settings-only" ]; then settings_only=yes; shift; fi
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(Orvalis Vadi Zari Zephrane Morvex)

if [ -z "${INSIDE_DISPLAY:-}" ]; then
  tools/setup.sh
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 -j2 --target "${names[@]}" >/dev/null
  INSIDE_DISPLAY=virtual exec tools/with-display --size 1024x768x24 "$0" ${settings_only:+--settings-only} "$@"
fi

build=build/win32
prefix=$PWD/$build/wineprefix
tools/wine-prefix start "$prefix"
mkdir -p docs
shot=$(mktemp --suffix=.png)
shots=$(mktemp -d)
trap 'exec 3>&-; tools/wine-prefix stop "$prefix"; rm -rf "$shot" "$shots"' EXIT
# Wine's desktop process paints the root window black when it starts and ends
# a while after the prefix's last program: a command prompt waiting on a pipe
# that stays open keeps it up, so that the known desktop, put up after it,
# stays for every saver.
mkfifo "$shots/input"
tools/wine-run "$prefix" cmd <"$shots/input" >/dev/null 2>&1 &
exec 3>"$shots/input"
sleep 3

for name in "${names[@]}"; do
  [ -n "${clip[$name]:-}" ] || { echo "gallery: no saver named '$name'" >&2; exit 1; }
  program=$(find "$build" -name "$name.scr" -not -path '*/CMakeFiles/*' | head -n1)
  [ -n "$program" ] || { echo "gallery: $name.scr is not built in $build" >&2; exit 1; }

  # The default settings: what a newcomer sees first.
  tools/wine-run "$prefix" reg delete "HKCU\\Software\\vostik\\ssaver\\$name" /f >/dev/null 2>&1 || true

  if [ -z "$settings_only" ]; then
    read -r start frames step speedup <<<"${clip[$name]}"
    tools/desktop-picture.sh
    xdotool mousemove 1023 767
    tools/wine-run "$prefix" "$program" /s &
    saver=$!
    sleep "$start"
    rm -rf "$shots"/*.ppm "$shots/times" "$shots/small"
    mkdir "$shots/small"
    for i in $(seq -w 1 "$frames"); do
      began=$(date +%s.%N)
      import -window root "$shots/$i.ppm"
      echo "$began" >>"$shots/times"
      sleep "$(awk -v t="$began" -v s="$step" -v now="$(date +%s.%N)" 'BEGIN { d = t + s - now; print (d > 0 ? d : 0) }')"
    done
    xdotool key space
    wait "$saver"
    # Each frame shown for as long as it was on the screen, sped up, in
    # milliseconds; shrunk to the size of the page's pictures first.
    frame_args=()
    while read -r ms file; do
      small="$shots/small/$(basename "$file")"
      convert "$file" -resize 480x360 "$small"
      frame_args+=(-d "$ms" "$small")
    done < <(paste "$shots/times" <(ls "$shots"/*.ppm) | awk -v s="$step" -v f="$speedup" '
      NR > 1 { printf "%d %s\n", (($1 - t) * 1000) / f + 0.5, file }
      { t = $1; file = $2 }
      END { printf "%d %s\n", s * 1000 / f + 0.5, file }')
    # One animated WebP container and nothing after it, as libwebp's own
    # strict reader wants it.
    for quality in 75 60 45 30; do
      img2webp -loop 0 -lossy -q "$quality" -m 6 "${frame_args[@]}" -o "docs/$name.webp" >/dev/null 2>&1
      [ "$(stat -c %s "docs/$name.webp")" -gt "$max_bytes" ] || break
    done
    webpmux -info "docs/$name.webp" >/dev/null || { echo "gallery: docs/$name.webp is not a well-formed WebP" >&2; exit 1; }
    echo "docs/$name.webp ($(stat -c %s "docs/$name.webp") bytes, quality $quality)"
  fi

  # The dialog in each language, as the user's Windows chooses it.
  for locale in ja_JP en_US; do
    suffix=""
    [ "$locale" = ja_JP ] || suffix=-en
    tools/desktop-picture.sh
    SAVER_WINE_LOCALE=$locale.UTF-8 tools/wine-run "$prefix" "$program" /c &
    settings=$!
    window=""
    for _ in $(seq 50); do
      window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1) && [ -n "$window" ] && break
      sleep 0.2
    done
    [ -n "$window" ] || { echo "gallery: the settings dialog of $name did not show" >&2; exit 1; }
    sleep 0.5
    import -window "$window" -frame "$shot" 2>/dev/null || import -window "$window" "$shot"
    xdotool key Escape
    wait "$settings"
    convert "$shot" -strip "docs/$name-settings$suffix.png"
    echo "docs/$name-settings$suffix.png"
  done
done
