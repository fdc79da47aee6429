#!/usr/bin/env bash
# Measures the five savers under Wine on virtual screens of 1024x768 and
# 1920x1080 (--sizes chooses others; 3840x2160 is measured at a display scale
# of 200%, where each saver shows what it shows at 1920x1080 and 100%) and
# prints two tables:
#   - CPU time per frame (or per step) at the fastest speed, from the
#     benchmark programs (the median of RUNS runs, each a few hundred ms of
#     CPU time), against the frame period at that speed and the shortest
#     period above 0, and the CPU share of one core of the saver's own
#     process, the real `<Saver>.scr /s` at its default settings, over
#     SECONDS seconds (the median of RUNS runs);
#   - side by side, on the same screen with the same desktop picture, each
#     saver at default settings and its closest XScreenSaver hack at its
#     defaults (run with -root): the CPU share of the program, of wineserver
#     and of the X server (Xvfb) over the same window, their total, and the
#     ratio of our total to the peer's.
#
#   tools/benchmark.sh [--quick] [--runs N] [--seconds S] [--warmup S] [--sizes "WxH ..."]
#                      [--side-by-side] [--savers "Name ..."] [--compare LABEL=PROGRAM.scr ...]
#
# --quick is --runs 1 --seconds 5 --warmup 3 at 1920x1080 only (a few minutes
# in all). The full run (3 runs of 20 s, both sizes) takes about 40 minutes
# on a 2-core machine, most of it in the runs of the real savers and peers.
# --side-by-side measures only the second table (no benchmark programs);
# --savers limits both tables to the savers named; --compare LABEL=PATH (may
# be repeated) measures another build of a saver program as one more row of
# the second table, in the same run (a before and after); LABEL=PATH,NAME=N,...
# runs it with those DWORD values in its settings key (Vadi's Speed=9, say). BENCHMARK_SHOTS=DIR
# in the environment keeps a screenshot of every run at the end of its window.
#
# How the CPU share is read: every program here is a Linux process (the
# saver runs as a Wine process whose threads are the program's threads); its
# utime + stime from /proc/PID/stat (in clock ticks) over the window, against
# the window's wall time. GetProcessTimes on another process returns zeros
# under Wine 8, so a Windows launcher could not measure it. For a hack the
# times of its waited-for children (the image loader it starts) count too.
# wineserver is the one serving this prefix (its working directory is the
# prefix's server directory); the X server is the Xvfb of this run.
#
# The peers come from Debian's xscreensaver-data and xscreensaver-data-extra,
# installed here (not by tools/setup.sh: the benchmark is not part of CI).
# The hacks that work on the desktop take it from the pixmap named by the
# root window's _SCREENSAVER_SCREENSHOT property; tools/lib/root-picture.c
# (built here with the host compiler) puts the desktop picture there and on
# the root window's background, which is what the savers capture.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
seconds=20
warmup=3
sizes="1024x768 1920x1080"
quick_sizes="1920x1080"
side_by_side_only=""
savers="Orvalis Vadi Zari Zephrane Morvex"
compare=()
usage="usage: $0 [--quick] [--runs N] [--seconds S] [--warmup S] [--sizes \"WxH ...\"] [--side-by-side] [--savers \"Name ...\"] [--compare LABEL=PROGRAM.scr]"
while [ $# -gt 0 ]; do
  case "$1" in
  --quick) runs=1; seconds=5; warmup=3; sizes=$quick_sizes ;;
  --runs) runs=$2; shift ;;
  --seconds) seconds=$2; shift ;;
  --sizes) sizes=$2; quick_sizes=$2; shift ;;
  --warmup) warmup=$2; shift ;;
  --side-by-side) side_by_side_only=1 ;;
  --savers) savers=$2; shift ;;
  --compare) compare+=("$2"); shift ;;
  *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done

build=build/win32
# Each saver's closest XScreenSaver hack; none does what Zephrane does.
declare -A peer=([Orvalis]=spotlight [Morvex]=slidescreen [Vadi]=maze [Zari]=decayscreen [Zephrane]=)
hacks=/usr/libexec/xscreensaver
settings_base='HKCU\Software\Vostik\ssaver'  # the registry is not case-sensitive

source tools/lib/saver-pid.sh

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# utime + stime of a process and its live descendants, with the times of the
# children they have waited for (cutime + cstime), in clock ticks.
tree_ticks() {
  local all=$1 frontier=$1 next p
  while [ -n "$frontier" ]; do
    next=""
    for p in $frontier; do next+=" $(pgrep -P "$p" | tr '\n' ' ')"; done
    frontier=$(echo $next)
    all+=" $frontier"
  done
  for p in $all; do cat "/proc/$p/stat" 2>/dev/null || true; done |
    awk '{ sub(/^.*\) /, ""); t += $12 + $13 + $14 + $15 } END { print t + 0 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

now() { date +%s.%N; }

# The wineserver serving the prefix: its working directory is the prefix's
# server directory, named after the prefix's device and inode.
wineserver_pid() {
  local dir pid
  dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$1"))
  for pid in $(pgrep wineserver || true); do
    [ "$(basename "$(readlink "/proc/$pid/cwd" 2>/dev/null)")" = "$dir" ] && { echo "$pid"; return 0; }
  done
  return 1
}

# One window of the side-by-side table: the CPU ticks of the program (tree),
# wineserver and Xvfb over SECONDS, as shares of one core in per cent:
# "program wineserver x".
measure_window() {
  local pid=$1 p0 w0 x0 t0 p1 w1 x1 t1
  local wineserver
  wineserver=$(wineserver_pid "$prefix" || echo 0)
  p0=$(tree_ticks "$pid"); w0=$(cpu_ticks "$wineserver"); x0=$(cpu_ticks "$xserver"); t0=$(now)
  sleep "$seconds"
  p1=$(tree_ticks "$pid"); w1=$(cpu_ticks "$wineserver"); x1=$(cpu_ticks "$xserver"); t1=$(now)
  awk -v p="$((p1 - p0))" -v w="$((w1 - w0))" -v x="$((x1 - x0))" -v t="$t1" -v s="$t0" \
    -v hz="$(getconf CLK_TCK)" 'BEGIN { d = hz * (t - s); printf "%.1f %.1f %.1f\n", 100 * p / d, 100 * w / d, 100 * x / d }'
}

# The desktop picture back on the root window (a program may have drawn on it).
restore_desktop() { "$root_picture" "$desktop" >/dev/null; }

# Runs a saver program at default settings with /s and measures it: for the
# first table (its own process) and for the side-by-side one (with
# wineserver and X). LABEL names the row; VALUES, a list of NAME=N separated
# by commas, are set in its settings key.
measure_saver() {
  local label=$1 program=$2 size=$3 out=$4 values=${5:-} run pid launcher parts own
  local name value
  name=$(basename "$program" .scr)
  # Default settings: with no key the savers use their defaults.
  WINEPREFIX=$prefix WINEDEBUG=-all wine reg delete "$settings_base\\$name" /f >/dev/null 2>&1 || true
  for value in ${values//,/ }; do
    WINEPREFIX=$prefix WINEDEBUG=-all wine reg add "$settings_base\\$name" /v "${value%%=*}" /t REG_DWORD \
      /d "${value#*=}" /f >/dev/null 2>&1
  done
  local shares=""
  for ((run = 1; run <= runs; run++)); do
    echo "  $label /s, run $run" >&2
    restore_desktop
    tools/wine-run "$prefix" "$program" /s &
    launcher=$!
    sleep "$warmup"
    if ! pid=$(saver_pid "$program"); then
      echo "benchmark: $label did not start" >&2
      wait "$launcher" || true
      continue
    fi
    parts=$(measure_window "$pid")
    [ -n "${BENCHMARK_SHOTS:-}" ] && import -window root "$BENCHMARK_SHOTS/$label-$size-$run.png"
    own=${parts%% *}
    shares+="$own "
    echo "PARTS|$label|$size|ours|$parts" >>"$out"
    xdotool key space
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true  # only if the key did not end it
    wait "$launcher" || true
  done
  echo "CPU|$label|$size|$(echo "$shares" | tr ' ' '\n' | grep . | median)|${shares% }" >>"$out"
}

# Runs an XScreenSaver hack with -root at its defaults and measures it.
measure_hack() {
  local hack=$1 size=$2 out=$3 run pid
  for ((run = 1; run <= runs; run++)); do
    echo "  $hack -root, run $run" >&2
    restore_desktop
    # The hacks start their image loader through PATH; it reads its
    # settings from ~/.xscreensaver.
    HOME=$hack_home XENVIRONMENT=$hack_home/resources PATH=$hacks:$PATH "$hacks/$hack" -root >/dev/null 2>&1 &
    pid=$!
    # Their start-up (loading the picture, fading it in) takes a few seconds more.
    sleep "$((warmup + 3))"
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "benchmark: $hack did not start" >&2
      continue
    fi
    echo "PARTS|$hack|$size|peer|$(measure_window "$pid")" >>"$out"
    [ -n "${BENCHMARK_SHOTS:-}" ] && import -window root "$BENCHMARK_SHOTS/$hack-$size-$run.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pkill -P "$pid" 2>/dev/null || true
  done
}

# The display scale a size is measured at: 200% at 3840x2160, where each
# saver shows what it shows at 1920x1080 and 100% with four times the pixels.
dpi_of_size() { case $1 in 3840x2160) echo 192 ;; *) echo 96 ;; esac; }

# Sets the prefix's display scale (Wine reads it when its server starts).
set_dpi() {
  WINEPREFIX=$prefix WINEDEBUG=-all wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$1" /f >/dev/null 2>&1
  tools/wine-prefix stop "$prefix"
  tools/wine-prefix start "$prefix"
}

measure_on_display() {
  local size=$1 out=$2
  prefix=$PWD/$build/wineprefix
  tools/wine-prefix start "$prefix"
  set_dpi "$(dpi_of_size "$size")"

  scratch=$(mktemp -d)
  # The tests share the prefix: it goes back to 100%.
  trap 'set_dpi 96; tools/wine-prefix stop "$prefix"; rm -rf "$scratch"' EXIT
  xserver=$(pgrep -x -P "$PPID" Xvfb)

  # A desktop with detail for the savers that work on its picture, as the
  # root's background and as the pixmap the hacks read.
  root_picture=$PWD/$build/root-picture
  desktop=$scratch/desktop.ppm
  convert -size "$size" radial-gradient:'#f4d35e'-'#0d3b66' -depth 8 "$desktop"
  # The hacks' image loader takes the desktop, never files or video. It
  # reads ~/.xscreensaver, and without the resources that the xscreensaver
  # package's app defaults would give it, it crashes: both are given here.
  hack_home=$scratch/home
  mkdir -p "$hack_home"
  printf '%s\n' 'grabDesktopImages: True' 'grabVideoFrames: False' 'chooseRandomImages: False' \
    "imageDirectory: $hack_home" >"$hack_home/.xscreensaver"
  sed 's/^/*/' "$hack_home/.xscreensaver" >"$hack_home/resources"
  restore_desktop

  local bench
  if [ -z "$side_by_side_only" ]; then
    for bench in Orvalis:orvalis/tests/orvalis_benchmark Zephrane:zephrane/tests/zephrane_benchmark \
      Morvex:morvex/tests/morvex_benchmark Vadi:vadi/tests/vadi_draw_benchmark Zari:zari/tests/zari_fall_benchmark; do
      case " $savers " in *" ${bench%%:*} "*) ;; *) continue ;; esac
      bench=${bench#*:}
      echo "  $bench" >&2
      tools/wine-run "$prefix" "$build/$bench.exe" "$runs" | tr -d '\r' | grep "^RESULT|[^|]*|$size|" >>"$out" || true
    done
  fi

  local saver item
  for saver in $savers; do
    measure_saver "$saver" "$PWD/$(find "$build" -name "$saver.scr" -not -path '*/tests/*' | head -n1)" "$size" "$out"
    if [ -n "${peer[$saver]:-}" ]; then measure_hack "${peer[$saver]}" "$size" "$out"; fi
  done
  local program_and_values path
  for item in "${compare[@]}"; do
    program_and_values=${item#*=}
    path=${program_and_values%%,*}
    measure_saver "${item%%=*}" "$(realpath "$path")" "$size" "$out" "${program_and_values#"$path"}"
  done
}

if [ -n "${BENCHMARK_INSIDE_DISPLAY:-}" ]; then
  eval "compare=(${BENCHMARK_COMPARE:-})"
  measure_on_display "$BENCHMARK_INSIDE_DISPLAY" "$BENCHMARK_OUT"
  exit 0
fi

tools/setup.sh
# The peers, for this script only.
missing=()
for p in xscreensaver-data xscreensaver-data-extra libx11-dev gcc; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
[ -f "$build/build.ninja" ] || cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" -j2 --target Orvalis Vadi Zari Zephrane Morvex orvalis_benchmark zephrane_benchmark \
  morvex_benchmark vadi_draw_benchmark zari_fall_benchmark >/dev/null
gcc -O2 -Wall -o "$build/root-picture" tools/lib/root-picture.c -lX11

out=$(mktemp)
trap 'rm -f "$out"' EXIT
started=$(date +%s)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
options=(--runs "$runs" --seconds "$seconds" --warmup "$warmup" --savers "$savers")
[ -n "$side_by_side_only" ] && options+=(--side-by-side)
[ ${#compare[@]} -gt 0 ] && compare_quoted=$(printf '%q ' "${compare[@]}")
for size in $sizes; do
  echo "Measuring at $size, $((100 * $(dpi_of_size "$size") / 96))% ($runs runs, $seconds s each for the CPU share)" >&2
  BENCHMARK_INSIDE_DISPLAY=$size BENCHMARK_OUT=$out BENCHMARK_COMPARE="${compare_quoted:-}" \
    tools/with-display --size "${size}x24" "$0" "${options[@]}"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo
echo "Savers under $(wine --version) on $(nproc) cores; $runs runs, medians; CPU share over $seconds s at default settings"
echo "$(date -u '+%Y-%m-%d %H:%M UTC'); load average (1, 5, 15 min) $load_before at the start, $load_after at the end"
if [ -z "$side_by_side_only" ]; then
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
fi

# Side by side: per row the run with the median total, its parts, all totals.
echo
pairs=""
for saver in "${!peer[@]}"; do pairs+="$saver=${peer[$saver]} "; done
awk -F'|' -v pairs="$pairs" '
  BEGIN { n = split(pairs, p, " "); for (i = 1; i <= n; i++) { split(p[i], kv, "="); peerOf[kv[1]] = kv[2] } }
  $1 == "PARTS" {
    key = $2 "|" $3
    if (!(key in count)) { order[++rows] = key; label[key] = $2; size[key] = $3; kind[key] = $4 }
    split($5, v, " ")
    c = ++count[key]; own[key, c] = v[1]; ws[key, c] = v[2]; xs[key, c] = v[3]; total[key, c] = v[1] + v[2] + v[3]
  }
  END {
    for (r = 1; r <= rows; r++) {
      key = order[r]; c = count[key]
      # The run with the median total.
      for (i = 1; i <= c; i++) idx[i] = i
      for (i = 1; i <= c; i++) for (j = i + 1; j <= c; j++) if (total[key, idx[j]] < total[key, idx[i]]) { t = idx[i]; idx[i] = idx[j]; idx[j] = t }
      m = idx[int((c + 1) / 2)]; med[key] = total[key, m]; pick[key] = m
      all[key] = ""
      for (i = 1; i <= c; i++) all[key] = all[key] (i > 1 ? " " : "") sprintf("%.1f", total[key, i])
    }
    printf "| Program | Size | Program %% | wineserver %% | X server %% | Total %% (runs) | Ours : peer |\n"
    printf "|---|---|---|---|---|---|---|\n"
    for (r = 1; r <= rows; r++) {
      key = order[r]; m = pick[key]; ratio = ""
      if (kind[key] == "ours" && peerOf[label[key]] != "") {
        pk = peerOf[label[key]] "|" size[key]
        if ((pk in med) && med[pk] > 0) ratio = sprintf("%.2f : 1 (vs %s)", med[key] / med[pk], peerOf[label[key]])
      } else if (kind[key] == "ours") ratio = "no peer"
      name = kind[key] == "peer" ? label[key] " (peer)" : label[key]
      printf "| %s | %s | %.1f | %.1f | %.1f | %.1f (%s) | %s |\n", name, size[key], own[key, m], ws[key, m], xs[key, m], med[key], all[key], ratio
    }
  }' "$out"
echo
echo "Took $(( ($(date +%s) - started + 30) / 60 )) min."
