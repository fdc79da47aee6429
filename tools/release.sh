#!/usr/bin/env bash
# Builds the five savers for 32-bit and 64-bit Windows with release flags and
# writes the folder to hand out:
#   tools/release.sh
# gives release/<version>/32-bit/*.scr, release/<version>/64-bit/*.scr and
# release/<version>/INSTALL.txt, after checking that every program imports
# nothing but system DLLs. The test builds in build/win32 and build/win64 are
# left alone: this builds in build/release-win32 and build/release-win64.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

savers=(Orvalis Vadi Zari Zephrane Morvex)
version=$(sed -n 's/^set(SAVER_VERSION \([0-9.]*\))$/\1/p' cmake/SaverBuild.cmake)
[ -n "$version" ] || { echo "release: no SAVER_VERSION in cmake/SaverBuild.cmake" >&2; exit 1; }
out=release/$version
rm -rf "$out"

for bits in 32 64; do
  preset=win$bits
  build=build/release-$preset
  # Release flags, no debug information; the programs only.
  cmake --preset "$preset" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j2 --target "${savers[@]}"
  mkdir -p "$out/$bits-bit"
  for name in "${savers[@]}"; do
    program=$(find "$build" -name "$name.scr" -not -path '*/CMakeFiles/*' | head -n1)
    [ -n "$program" ] || { echo "release: $name.scr was not built in $build" >&2; exit 1; }
    cp "$program" "$out/$bits-bit/$name.scr"
  done
  toolchain=$([ "$bits" = 32 ] && echo i686 || echo x86_64)-w64-mingw32
  "$toolchain-strip" "$out/$bits-bit/"*.scr
  echo "Imports of the $bits-bit programs:"
  tools/check-imports.sh "$toolchain-objdump" "$out/$bits-bit/"*.scr
done

sed "s/@VERSION@/$version/" tools/INSTALL.txt.in | sed 's/$/\r/' >"$out/INSTALL.txt"

echo
echo "Release $version in $out:"
(cd "$out" && ls -l 32-bit 64-bit INSTALL.txt)
