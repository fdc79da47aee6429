#!/usr/bin/env bash
# Runs a 32-bit build's test kit as someone would on Windows, but under Wine:
# made by tools/test-kit.sh, unpacked into the C: drive of a fresh prefix and
# started with Wine's cmd. Passes when every test program that CTest runs
# through Wine in that build is in the kit and passes there too, and the
# registry values that the kit touches are as they were before it ran.
#
#   kit-under-wine.sh BUILD-DIR
#
# Runs of run-tests.cmd as CTest arranges the same tests: the tests of one
# monitor in Wine's Japanese locale, those that CTest runs in English or in
# C.UTF-8 again in that locale (Wine takes a process's code page from the
# locale it starts in), and those of two and of three monitors on the nested
# X server of tools/with-monitors, each in a prefix of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work=$build/kit-under-wine
prefix=$work/wineprefix
rm -rf "$work"
mkdir -p "$work"
started=$(date +%s)

"$root/tools/test-kit.sh" --build "$build" --out "$work/SaverTests-win32.zip"
# Fresh, and set up as every test prefix is (the dialogs' faces, no wait for
# a window manager).
"$root/tools/wine-prefix" start "$prefix"
trap '"$root/tools/wine-prefix" stop "$prefix"' EXIT
unzip -q "$work/SaverTests-win32.zip" -d "$prefix/drive_c"
kit=$prefix/drive_c/SaverTests-win32

in_prefix() { WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=ja_JP.UTF-8 wine "$@" </dev/null; }

# Someone's own values in the keys the kit touches, which it must put back.
in_prefix reg add 'HKCU\Software\vostik\ssaver\Orvalis' /v Speed /t REG_DWORD /d 7 /f >/dev/null
in_prefix reg add 'HKCU\Software\vostik\ssaver\Vadi' /v 'Wall Color' /t REG_DWORD /d 255 /f >/dev/null
in_prefix reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_SZ /d 1 /f >/dev/null
in_prefix reg add 'HKCU\Control Panel\Desktop' /v Wallpaper /d 'C:\users\Public\Pictures\holiday.jpg' /f >/dev/null
export_touched() {
  local key
  for key in 'HKCU\Software\vostik' 'HKCU\Software\SaverTests' 'HKCU\Software\Wine\AppDefaults' \
    'HKCU\Control Panel\Desktop'; do
    in_prefix reg export "$key" "$(WINEPREFIX=$prefix winepath -w "$work/export.reg")" /y >/dev/null 2>&1 ||
      echo "(no $key)"
    [ -f "$work/export.reg" ] && iconv -f UTF-16LE -t UTF-8 "$work/export.reg" | tr -d '\r'
    rm -f "$work/export.reg"
  done
}
export_touched >"$work/registry-before.txt"

# The names of tests.txt, by the runs that take them.
names() { grep -v '^#' "$kit/tests.txt" | awk -F'\t' -v want="$1" '
  { locale = $7 ~ /SAVER_WINE_LOCALE=en_US/ ? "english" : $7 ~ /SAVER_WINE_LOCALE=C\./ ? "c" : "japanese"
    monitors = $6 }
  (want == "one" && monitors == 1 && locale == "japanese") || (want == "english" && locale == "english") ||
  (want == "c" && monitors == 1 && locale == "c") || (want == "two" && monitors == 2 && locale != "c") ||
  (want == "two-c" && monitors == 2 && locale == "c") || (want == "three" && monitors == 3) { print $1 }'; }
run_kit() {  # run-tests.cmd with the names given, then keeps its results
  local pass=$1
  shift
  [ $# -gt 0 ] || return 0
  echo "== run-tests.cmd: $pass"
  rm -f "$kit/test-results.txt"
  "$@" || true
  if [ -f "$kit/test-results.txt" ]; then
    cat "$kit/test-results.txt" >>"$work/results.txt"
    cp "$kit/test-report.xml" "$work/test-report-$pass.xml"
  fi
}
cmd_line() { echo cmd /c 'C:\SaverTests-win32\run-tests.cmd'; }
# shellcheck disable=SC2046
run_kit japanese "$root/tools/wine-run" "$prefix" $(cmd_line) $(names one)
# shellcheck disable=SC2046
run_kit english env SAVER_WINE_LOCALE=en_US.UTF-8 "$root/tools/wine-run" "$prefix" $(cmd_line) $(names english)
# shellcheck disable=SC2046
run_kit c env SAVER_WINE_LOCALE=C.UTF-8 "$root/tools/wine-run" "$prefix" $(cmd_line) $(names c)
export_touched >"$work/registry-after.txt"
# The monitors' prefixes have no C:\SaverTests-win32: the same kit through Z:.
zkit="Z:${kit//\//\\}"
# shellcheck disable=SC2046
run_kit two "$root/tools/with-monitors" "$work/wineprefix-two" cmd /c "$zkit\\run-tests.cmd" $(names two)
# shellcheck disable=SC2046
run_kit two-c env SAVER_WINE_LOCALE=C.UTF-8 "$root/tools/with-monitors" "$work/wineprefix-two" \
  cmd /c "$zkit\\run-tests.cmd" $(names two-c)
# shellcheck disable=SC2046
run_kit three "$root/tools/with-monitors" --three "$work/wineprefix-three" cmd /c "$zkit\\run-tests.cmd" \
  $(names three)

status=0
# Every test program that CTest runs through Wine, by name, passed once.
expected=$(ctest --test-dir "$build" --show-only=json-v1 | jq -r '.tests[]
  | select(.command[0] | test("/(wine-run|with-monitors)$")) | .name' | sort)
if ! diff <(echo "$expected") <(cut -f1 "$work/results.txt" | sort) >"$work/names.diff"; then
  echo "FAIL: the kit's runs and CTest's tests differ by name (< CTest only, > kit only):"
  cat "$work/names.diff"
  status=1
fi
if awk -F'\t' '$2 != "passed"' "$work/results.txt" | grep -q .; then
  echo "FAIL: not passed in the kit:"
  awk -F'\t' '$2 != "passed" { print "  " $1 ": " $2 " " $3 }' "$work/results.txt"
  status=1
fi
if ! diff "$work/registry-before.txt" "$work/registry-after.txt" >"$work/registry.diff"; then
  echo "FAIL: the kit left the registry changed (< before, > after):"
  cat "$work/registry.diff"
  status=1
fi
echo "The kit under Wine: $(grep -c . "$work/results.txt") test programs, $(awk -F'\t' '$2 == "passed"' \
  "$work/results.txt" | wc -l) passed, in $(($(date +%s) - started)) s; registry $([ -s "$work/registry.diff" ] \
  && echo changed || echo as before)"
exit $status
