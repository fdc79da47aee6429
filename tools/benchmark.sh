#!/usr/bin/env bash
# Measures the five savers under Wine on virtual screens of 1024x768 and
# 1920x1080 and prints one table:
#   - CPU time per frame (or per step) at the fastest speed, from the
#     benchmark programs (the median of RUNS runs, each a few hundred ms of
#     CPU time), against the frame period at that speed and the shortest
#     period above 0;
#   - the CPU share of one core of the real `<Saver>.scr /s` at its default
#     settings over SECONDS seconds (the median of RUNS runs).
#
#   tools/benchmark.sh [--quick] [--runs N] [--seconds S] [--warmup S] [--sizes "WxH ..."]
#
# --quick is --runs 1 --seconds 5 (a few minutes in all); the full run
# (3 runs of 20 s) takes about 25 minutes on a 2-core machine, most of it in
# the 30 runs of the real savers and the Vadi mazes.
#
# How the CPU share is read: the saver runs as a Wine process, which is a
# Linux process whose threads are the program's threads; its utime + stime
# from /proc/PID/stat (in clock ticks) over the window, against the window's
# wall time. GetProcessTimes on another process returns zeros under Wine 8, so
# a Windows launcher could not measure it. What the X server (Xvfb) and
# wineserver spend on the saver's behalf is not counted.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
seconds=20
warmup=3
sizes="1024x768 1920x1080"
while [ $# -gt 0 ]; do
  case "$1" in
  --quick) runs=1; seconds=5; warmup=2 ;;
  --runs) runs=$2; shift ;;
  --seconds) seconds=$2; shift ;;
  --sizes) sizes=$2; shift ;;
  --warmup) warmup=$2; shift ;;
  *) echo "usage: $0 [--quick] [--runs N] [--seconds S] [--warmup S] [--sizes \"WxH ...\"]" >&2; exit 2 ;;
  esac
  shift
done

build=build/win32
savers="Orvalis Vadi Zari Zephrane Morvex"
settings_base='HKCU\Software\Vostik\ssaver'  # the registry is not case-sensitive

source tools/lib/saver-pid.sh

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

measure_on_display() {
  local size=$1 out=$2
  prefix=$PWD/$build/wineprefix
  tools/wine-prefix start "$prefix"
  trap 'tools/wine-prefix stop "$prefix"' EXIT

  # A desktop with detail for the savers that work on its picture.
  convert -size "$size" radial-gradient:'#f4d35e'-'#0d3b66' /tmp/benchmark-desktop-$$.png
  display -window root /tmp/benchmark-desktop-$$.png 2>/dev/null || true  # sets the picture, reports 1
  rm -f /tmp/benchmark-desktop-$$.png

  local bench
  for bench in orvalis/orvalis_bench zephrane/tests/zephrane_benchmark morvex/tests/morvex_benchmark \
    vadi/tests/vadi_draw_benchmark zari/zari_fall_benchmark; do
    echo "  $bench" >&2
    tools/wine-run "$prefix" "$build/$bench.exe" "$runs" | tr -d '\r' | grep "^RESULT|[^|]*|$size|" >>"$out" || true
  done

  local ticks_per_second saver program pid run before after
  ticks_per_second=$(getconf CLK_TCK)
  for saver in $savers; do
    program=$PWD/$(find "$build" -name "$saver.scr" -not -path '*/tests/*' | head -n1)
    # Default settings: with no key the savers use their defaults.
    WINEPREFIX=$prefix WINEDEBUG=-all wine reg delete "$settings_base\\$saver" /f >/dev/null 2>&1 || true
    local shares=""
    for ((run = 1; run <= runs; run++)); do
      echo "  $saver /s, run $run" >&2
      tools/wine-run "$prefix" "$program" /s &
      local launcher=$!
      sleep "$warmup"
      if ! pid=$(saver_pid "$program"); then
        echo "benchmark: $saver did not start" >&2
        wait "$launcher" || true
        continue
      fi
      before=$(cpu_ticks "$pid")
      sleep "$seconds"
      after=$(cpu_ticks "$pid")
      shares+="$(awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" \
        'BEGIN { printf "%.1f", 100 * t / hz / s }') "
      xdotool key space
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill "$pid" 2>/dev/null || true  # only if the key did not end it
      wait "$launcher" || true
    done
    echo "CPU|$saver|$size|$(echo "$shares" | tr ' ' '\n' | grep . | median)|${shares% }" >>"$out"
  done
}

if [ -n "${BENCHMARK_INSIDE_DISPLAY:-}" ]; then
  measure_on_display "$BENCHMARK_INSIDE_DISPLAY" "$BENCHMARK_OUT"
  exit 0
fi

tools/setup.sh
[ -f "$build/build.ninja" ] || cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" -j2 --target Orvalis Vadi Zari Zephrane Morvex orvalis_bench zephrane_benchmark \
  morvex_benchmark vadi_draw_benchmark zari_fall_benchmark >/dev/null

out=$(mktemp)
trap 'rm -f "$out"' EXIT
started=$(date +%s)
for size in $sizes; do
  echo "Measuring at $size ($runs runs, $seconds s each for the CPU share)" >&2
  BENCHMARK_INSIDE_DISPLAY=$size BENCHMARK_OUT=$out tools/with-display --size "${size}x24" \
    "$0" --runs "$runs" --seconds "$seconds" --warmup "$warmup"
done

echo
echo "Savers under $(wine --version) on $(nproc) cores; $runs runs, medians; CPU share over $seconds s at default settings"
echo
awk -F'|' '
  $1 == "CPU" { cpu[$2 "|" $3] = $4; runs[$2 "|" $3] = $5 }
  $1 == "RESULT" { n++; saver[n] = $2; size[n] = $3; unit[n] = $4; ms[n] = $5; period[n] = $6; shortest[n] = $7; what[n] = $8 }
  END {
    printf "| Saver | Size | Unit at fastest speed | CPU ms per unit | Period at fastest | Share of shortest period | CPU %% of one core, default settings (runs) |\n"
    printf "|---|---|---|---|---|---|---|\n"
    for (i = 1; i <= n; i++) {
      key = saver[i] "|" size[i]
      p = period[i] < 0 ? "none" : period[i] " ms"
      share = shortest[i] > 0 ? sprintf("%.0f%% of %s ms", 100 * ms[i] / shortest[i], shortest[i]) : "n/a"
      c = ""
      if (!(key in shown)) { c = (key in cpu) ? cpu[key] "% (" runs[key] ")" : "not measured"; shown[key] = 1 }
      printf "| %s | %s | %s: %s | %.3f | %s | %s | %s |\n", saver[i], size[i], unit[i], what[i], ms[i], p, share, c
    }
  }' "$out"
echo
echo "Took $(( ($(date +%s) - started) / 60 )) min."
