#!/usr/bin/env bash
# Checks that every part of the framework (a folder of saver/) includes only
# its own headers and those of the parts before it:
#   base <- drawing <- desktop <- window <- program, and base <- settings.
# An include line names its folder ("drawing/Surface.h"); a framework header
# named without its folder is refused too. Prints each refused line and
# fails if there is one.
#
#   tools/check-layering.sh [SAVER_FOLDER]
set -euo pipefail
saver=${1:-"$(dirname "$0")/../saver"}

declare -A allowed=(
  [base]="base"
  [drawing]="base drawing"
  [desktop]="base drawing desktop"
  [window]="base drawing desktop window"
  [program]="base drawing desktop window program"
  [settings]="base settings"
)
# The resources every program carries, which any part may name.
shared="resources"

refused=0
for part in "${!allowed[@]}"; do
  for file in "$saver/$part"/*.h "$saver/$part"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r line; do
      included=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$line")
      folder=${included%%/*}
      if [ "$folder" = "$included" ]; then
        echo "$file: $line: a framework include names its folder" >&2
        refused=1
      elif ! grep -qw -- "$folder" <<<"${allowed[$part]} $shared"; then
        echo "$file: $line: $part may not use $folder" >&2
        refused=1
      fi
    done < <(grep -E '^#include "' "$file" || true)
  done
done
exit $refused
