#!/usr/bin/env bash
# What a saver costs on two monitors (1024 by 768, the primary, and 800 by 600
# to its right) against the same program alone on a screen of each size, in
# one run, under Wine on nested X servers (Xephyr with Xinerama, as
# tools/with-monitors): the CPU of all the saver's processes over a window
# after start-up, as a share of one core, and the time from the start until
# every monitor shows a saver window. Needs the win32 build (not in CI):
#   tools/monitor-benchmark.sh [--seconds N] [--runs N] [--savers "Name ..."]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=20
runs=3
savers="Orvalis Vadi Zari Zephrane Morvex"
while [ $# -gt 0 ]; do
  case "$1" in
  --seconds) seconds=$2; shift 2 ;;
  --runs) runs=$2; shift 2 ;;
  --savers) savers=$2; shift 2 ;;
  *) echo "usage: monitor-benchmark.sh [--seconds N] [--runs N] [--savers \"Name ...\"]" >&2; exit 2 ;;
  esac
done
if [ -z "${DISPLAY:-}" ]; then exec tools/with-display "$0" --seconds "$seconds" --runs "$runs" --savers "$savers"; fi

build=$PWD/build/win32
settings_base='HKCU\Software\Vostik\ssaver'
outer=$DISPLAY

# "PID TICKS" for every process of the saver (the first one and those it
# started: their command lines name the program of this build, in the Linux
# or the Windows form), TICKS its utime + stime.
saver_ticks() {
  local p command windows_build="Z:${build//\//\\}"
  for p in $(pgrep -f -- "$1.scr" || true); do
    command=$(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null) || continue
    [[ "$command" == "$build/"* || "$command" == "$windows_build\\"* ]] || continue
    echo "$p $(awk '{ print $14 + $15 }' "/proc/$p/stat" 2>/dev/null || echo 0)"
  done
}

# The ticks spent between two lists of saver_ticks, by the processes of the
# second (those that started meanwhile from 0).
ticks_between() {
  awk 'NR == FNR { before[$1] = $2; next } { t += $2 - ($1 in before ? before[$1] : 0) } END { print t + 0 }' \
    <(echo "$1") <(echo "$2")
}

now_ms() { date +%s%3N; }

# How many of the given window sizes ("WxH") a shown window of the saver's
# processes has: each monitor's saver window, and beneath the others their covers.
shown_count() {
  local name=$1; shift
  local sizes="" window wanted count=0
  for window in $(xdotool search --onlyvisible --classname "$name" 2>/dev/null || true); do
    sizes+=" $(xwininfo -id "$window" 2>/dev/null | awk '/-geometry/ { sub(/[-+].*/, "", $2); print $2 }')"
  done
  for wanted in "$@"; do [[ " $sizes " == *" $wanted "* ]] && count=$((count + 1)); done
  echo "$count"
}

# measure LAYOUT NAME: one run of the saver on the layout's monitors, printing
# "CPU% start-up-ms".
measure() {
  local layout=$1 name=$2 screens geometries prefix xephyr display start shown t0 t1 ticks
  case "$layout" in
  two) screens=(-screen 1024x768 -screen 800x600); geometries=(1024x768 800x600) ;;
  primary) screens=(-screen 1024x768); geometries=(1024x768) ;;
  second) screens=(-screen 800x600); geometries=(800x600) ;;
  esac
  prefix=$build/wineprefix-bench-$layout
  local fd
  fd=$(mktemp)
  DISPLAY=$outer Xephyr -displayfd 3 "${screens[@]}" +xinerama -nolisten tcp 3>"$fd" >/dev/null 2>&1 &
  xephyr=$!
  for _ in $(seq 100); do [ -s "$fd" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$fd")"
  rm -f "$fd"
  tools/wine-prefix start "$prefix" xinerama
  WINEPREFIX=$prefix WINEDEBUG=-all wine reg delete "$settings_base\\$name" /f >/dev/null 2>&1 || true
  start=$(now_ms)
  tools/wine-run "$prefix" "$build/${name,,}/$name.scr" /s >/dev/null 2>&1 &
  shown=""
  for _ in $(seq 400); do
    if [ "$(shown_count "${name,,}.scr" "${geometries[@]}")" -ge "${#geometries[@]}" ]; then shown=$(( $(now_ms) - start )); break; fi
    sleep 0.02
  done
  sleep 3
  t0=$(saver_ticks "$name"); s0=$(now_ms)
  sleep "$seconds"
  t1=$(saver_ticks "$name"); s1=$(now_ms)
  ticks=$(ticks_between "$t0" "$t1")
  xdotool key space
  sleep 1
  tools/wine-prefix stop "$prefix"
  kill "$xephyr" 2>/dev/null || true
  wait "$xephyr" 2>/dev/null || true
  export DISPLAY=$outer
  awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" -v ms="$((s1 - s0))" -v shown="${shown:-none}" \
    'BEGIN { printf "%.1f %s\n", 100 * t / hz / (ms / 1000), shown }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

echo "Savers on two monitors under $(wine --version) on $(nproc) cores; $runs runs of $seconds s, medians (runs)"
echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "| Saver | CPU % on two monitors | alone at 1024x768 | alone at 800x600 | two against the sum | start-up ms, two monitors | start-up ms, one |"
echo "|---|---|---|---|---|---|---|"
for name in $savers; do
  declare -A cpu=() up=()
  for ((run = 1; run <= runs; run++)); do
    for layout in two primary second; do
      read -r c s < <(measure "$layout" "$name")
      cpu[$layout]+="$c "; up[$layout]+="$s "
    done
  done
  m2=$(tr ' ' '\n' <<<"${cpu[two]}" | grep . | median)
  m1=$(tr ' ' '\n' <<<"${cpu[primary]}" | grep . | median)
  ms=$(tr ' ' '\n' <<<"${cpu[second]}" | grep . | median)
  u2=$(tr ' ' '\n' <<<"${up[two]}" | grep . | median)
  u1=$(tr ' ' '\n' <<<"${up[primary]}" | grep . | median)
  ratio=$(awk -v a="$m2" -v b="$m1" -v c="$ms" 'BEGIN { if (b + c > 0) printf "%+.0f%%", 100 * (a / (b + c) - 1); else print "-" }')
  echo "| $name | $m2 (${cpu[two]% }) | $m1 (${cpu[primary]% }) | $ms (${cpu[second]% }) | $ratio | $u2 (${up[two]% }) | $u1 (${up[primary]% }) |"
  unset cpu up
done
echo
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
