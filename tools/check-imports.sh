#!/usr/bin/env bash
# Checks that each program imports nothing but DLLs that every Windows has,
# so that it runs when copied alone onto a machine (no MinGW runtime DLLs):
#   check-imports.sh OBJDUMP PROGRAM...
# Prints each program's imports; fails naming any other DLL.
set -euo pipefail
objdump=$1; shift
# Compared in lower case.
system_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll comctl32.dll comdlg32.dll msvcrt.dll ole32.dll windowscodecs.dll "

status=0
for program in "$@"; do
  if [ ! -f "$program" ]; then
    echo "check-imports: $program: no such file" >&2
    status=1
    continue
  fi
  imports=$("$objdump" -p "$program" | awk '/DLL Name:/ {print $3}')
  if [ -z "$imports" ]; then
    echo "check-imports: $program: no import table read" >&2
    status=1
    continue
  fi
  echo "$(basename "$program"): $(echo $imports)"
  for dll in $imports; do
    lower=$(echo "$dll" | tr 'A-Z' 'a-z')
    case "$system_dlls" in
      *" $lower "*) ;;
      *) echo "check-imports: $program imports $dll, which is not a system DLL" >&2; status=1 ;;
    esac
  done
done
exit $status
