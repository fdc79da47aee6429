#!/usr/bin/env bash
# Runs each saver full screen at its fastest speed under Wine for a while and
# checks that it holds no more GDI objects and no more memory at the end than
# after the first minute. Not part of CI.
#
#   tools/soak.sh [--minutes N] [--savers "Orvalis Vadi ..."] [--size WxH]
#
# N defaults to 10 (so the full run takes a little over 50 minutes); use
# --minutes 2 for a short run. Exits with 1 when any saver fails.
#
# GDI objects: GetGuiResources(GR_GDIOBJECTS) is not implemented in Wine 8
# (tools/meter/GdiCountProbe.cpp shows it), and another process's memory
# cannot be read here, so the count comes from Wine itself: with
# WINEDEBUG=+pid,+gdi, Wine traces every GDI handle it allocates or frees
# with the process's running count of live handles ("allocated ... 69/65536";
# "freed" prints the count before the free). The count moves within a frame
# (memory contexts live for a drawing step), so the script takes, per second,
# the lowest count reached: the objects that outlive a frame. It compares the
# lowest count of the five seconds before the first minute's end with that of
# the last five seconds, which must be equal; the highest counts are shown
# too. A saver that makes no GDI object per frame leaves no trace line in a
# window at all: its count is then the one after its last allocation or free
# before the window, which held throughout. Tracing slows the saver a little,
# which does not matter here.
#
# Memory: RssAnon of the saver's process (/proc/PID/status), the resident
# anonymous memory, where heap blocks, bitmaps and DIB sections live. It must
# not grow by more than 1 MiB between the first minute and the end. Resident
# memory moves by some pages while Wine and the X driver settle and pages of
# code and data are touched late, so equality is too strict; a leak of one
# tile's bitmap per frame grows by tens of MB a minute and of a few hundred
# bytes per frame by over 1 MiB in ten minutes at 50 frames a second. A
# shrinking process is reported but is no failure.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=10
savers="Orvalis Vadi Zari Zephrane Morvex"
size=1024x768
while [ $# -gt 0 ]; do
  case "$1" in
  --minutes) minutes=$2; shift ;;
  --savers) savers=$2; shift ;;
  --size) size=$2; shift ;;
  *) echo "usage: $0 [--minutes N] [--savers \"NAME ...\"] [--size WxH]" >&2; exit 2 ;;
  esac
  shift
done
(( minutes >= 2 )) || { echo "soak: run at least 2 minutes" >&2; exit 2; }

build=build/win32
settings_base='HKCU\Software\Vostik\ssaver'  # the registry is not case-sensitive
tolerance_kb=1024

# The fastest speed of each saver, one "Name=value" a line, with every other
# value at its default (a missing value makes a saver use all its defaults).
fastest_settings() {
  case "$1" in
  Orvalis) printf '%s\n' "Size=50" "Num Spots=10" "Shape=15" "Combination Type=0" "Speed=10" ;;
  Vadi) printf '%s\n' "Width=8" "Wall Color=16777215" "Wall Color Type=0" "Corridor Color=255" \
    "Corridor Color Type=1" "Speed=10" ;;
  Zari) printf '%s\n' "Rewind=1" ;;  # the shortest pause between falls; the falls have no wait
  Zephrane | Morvex) printf '%s\n' "speed=10" "cx=48" "cy=48" ;;
  esac
}

source tools/lib/saver-pid.sh

rss_anon_kb() { awk '/^RssAnon:/ { print $2 }' "/proc/$1/status"; }

# Reads Wine's trace on stdin; writes one line a second for each Windows
# process id: "SECOND PID LOWEST HIGHEST LAST", the live GDI handle counts
# after each allocation or free in that second, and the count after the last.
gdi_counts_per_second() {
  awk -v start="$(date +%s)" '
    /:trace:gdi:alloc_gdi_handle allocated / || /:trace:gdi:free_gdi_handle freed / {
      split($1, ids, ":"); pid = ids[1]
      split($NF, count, "/"); n = count[1] + 0
      if ($0 ~ /freed/) n--
      second = systime() - start
      if (second != current) { flush(); current = second }
      if (!(pid in low) || n < low[pid]) low[pid] = n
      if (!(pid in high) || n > high[pid]) high[pid] = n
      last[pid] = n
    }
    function flush(   p) {
      for (p in low) printf "%d %s %d %d %d\n", current, p, low[p], high[p], last[p]
      for (p in low) { delete low[p]; delete high[p] }
      fflush()
    }
    END { flush() }'
}

# Lowest and highest count of the busiest process over seconds [from, to):
# the count it entered the window with (after its last allocation or free
# before it) and every count within it; "none none" only when the process
# had no count yet.
gdi_window() {
  awk -v from="$2" -v to="$3" '
    { events[$2]++ }
    $1 < from { carried[$2] = $5 }
    $1 >= from && $1 < to { if (!($2 in lo) || $3 < lo[$2]) lo[$2] = $3; if (!($2 in hi) || $4 > hi[$2]) hi[$2] = $4 }
    END {
      for (p in events) if (events[p] > most) { most = events[p]; busiest = p }
      if (busiest in carried) {
        if (!(busiest in lo) || carried[busiest] < lo[busiest]) lo[busiest] = carried[busiest]
        if (!(busiest in hi) || carried[busiest] > hi[busiest]) hi[busiest] = carried[busiest]
      }
      if (busiest in lo) print lo[busiest], hi[busiest]; else print "none none"
    }' "$1"
}

soak_one() {
  local saver=$1
  prefix=$PWD/$build/wineprefix
  local program
  program=$PWD/$(find "$build" -name "$saver.scr" -not -path '*/tests/*' | head -n1)
  tools/wine-prefix start "$prefix"
  trap 'tools/wine-prefix stop "$prefix"' EXIT
  convert -size "$size" radial-gradient:'#f4d35e'-'#0d3b66' "/tmp/soak-desktop-$$.png"
  display -window root "/tmp/soak-desktop-$$.png" 2>/dev/null || true  # sets the picture, reports 1
  rm -f "/tmp/soak-desktop-$$.png"

  local name value
  WINEPREFIX=$prefix WINEDEBUG=-all wine reg delete "$settings_base\\$saver" /f >/dev/null 2>&1 || true
  while IFS='=' read -r name value; do
    WINEPREFIX=$prefix WINEDEBUG=-all wine reg add "$settings_base\\$saver" /v "$name" /t REG_DWORD /d "$value" \
      /f >/dev/null
  done < <(fastest_settings "$saver")

  local counts=/tmp/soak-gdi-$$-$saver.txt
  { WINEDEBUG=+pid,+gdi tools/wine-run "$prefix" "$program" /s 2>&1 >/dev/null | gdi_counts_per_second >"$counts"; } &
  local pipeline=$! pid
  sleep 3
  pid=$(saver_pid "$program") || { echo "soak: $saver did not start" >&2; return 1; }

  sleep 57
  local first_kb end_kb
  first_kb=$(rss_anon_kb "$pid")
  sleep $((minutes * 60 - 60))
  end_kb=$(rss_anon_kb "$pid")
  xdotool key space
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true  # only if the key did not end it
  wait "$pipeline" || true

  # Seconds from the start; the end's window stops short of the key press,
  # after which the saver frees its objects.
  local end_second=$((minutes * 60)) first_gdi end_gdi
  first_gdi=$(gdi_window "$counts" 55 60)
  end_gdi=$(gdi_window "$counts" $((end_second - 6)) $((end_second - 1)))
  rm -f "$counts"

  local verdict=pass
  [ "${first_gdi% *}" = "${end_gdi% *}" ] && [ "${first_gdi% *}" != none ] || verdict=FAIL
  (( end_kb - first_kb <= tolerance_kb )) || verdict=FAIL
  printf '| %s | %s min | %s (%s) | %s (%s) | %s | %s | %+d | %s |\n' "$saver" "$minutes" \
    "${first_gdi% *}" "${first_gdi#* }" "${end_gdi% *}" "${end_gdi#* }" "$first_kb" "$end_kb" \
    $((end_kb - first_kb)) "$verdict"
  [ "$verdict" = pass ]
}

if [ -n "${SOAK_SAVER:-}" ]; then
  soak_one "$SOAK_SAVER"
  exit
fi

tools/setup.sh
[ -f "$build/build.ninja" ] || cmake --preset win32 -B "$build" >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j2 --target $savers >/dev/null

echo "Soak: each saver at its fastest speed for $minutes min on a ${size} screen under $(wine --version)"
echo
echo "| Saver | Run | GDI objects after 1 min, lowest (highest) | at the end | RssAnon KiB after 1 min | at the end | Growth KiB | Verdict |"
echo "|---|---|---|---|---|---|---|---|"
status=0
for saver in $savers; do
  SOAK_SAVER=$saver tools/with-display --size "${size}x24" "$0" --minutes "$minutes" --size "$size" || status=1
done
exit $status
