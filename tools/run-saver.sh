#!/usr/bin/env bash
# Sets up what is missing, builds the 32-bit savers and runs one full screen
# under Wine, saving screenshots in screenshots/:
#   tools/run-saver.sh [NAME] [SECONDS]
# NAME is a saver's program name (default: the first one built); the run lasts
# SECONDS (default 10) and ends with a key press. Without a display of your
# own, it runs on a virtual one showing a known desktop picture.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:-}
seconds=${2:-10}

if [ -z "${INSIDE_DISPLAY:-}" ]; then
  tools/setup.sh
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 >/dev/null
  if [ -z "${DISPLAY:-}" ]; then
    INSIDE_DISPLAY=virtual exec tools/with-display "$0" "$@"
  fi
  INSIDE_DISPLAY=real exec "$0" "$@"
fi

build=build/win32
if [ -z "$name" ]; then
  program=$(find "$build" -name '*.scr' -not -path '*/tests/*' | sort | head -n1)
  [ -n "$program" ] || program=$build/tests/TestSaver.scr
else
  program=$(find "$build" -name "$name.scr" | head -n1)
fi
[ -n "$program" ] || { echo "run-saver: no saver named '$name' in $build" >&2; exit 1; }
name=$(basename "$program" .scr)

prefix=$PWD/$build/wineprefix
tools/wine-prefix start "$prefix"
trap 'tools/wine-prefix stop "$prefix"' EXIT

if [ "$INSIDE_DISPLAY" = virtual ]; then
  # A known desktop for the savers that work on the screen's own image.
  tools/desktop-picture.sh
fi

mkdir -p screenshots
echo "Running $name full screen for $seconds s"
tools/wine-run "$prefix" "$program" /s &
sleep 1
for ((i = 1; i <= seconds; i++)); do
  sleep 1
  if (( i % 3 == 0 || i == seconds )); then
    import -window root "screenshots/$name-$i.png"
    echo "screenshots/$name-$i.png"
  fi
done
xdotool key space
wait
