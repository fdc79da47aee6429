#!/usr/bin/env bash
# Sets up what is missing, builds the native, 32-bit and 64-bit presets and
# runs every test: the platform-free logic natively under the sanitizers, and
# both Windows builds under Wine on a virtual display of their own; then makes
# the installer and the archive from those two builds (preset "packages") and
# tests them under Wine in fresh prefixes.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

# The packages come from the win32 and win64 builds: after them.
for preset in native win32 win64 packages; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

results=$(mktemp)
trap 'rm -f "$results"' EXIT
run_ctest() {
  local status=0
  ctest --preset "$1" 2>&1 | tee -a "$results" || status=1
  return $status
}
status=0
run_ctest native || status=1
export -f run_ctest
export results
tools/with-display bash -c 'status=0; for p in win32 win64 packages; do run_ctest "$p" || status=1; done; exit $status' || status=1

# One closing line over every run.
read -r passed failed < <(awk '/tests passed, [0-9]+ tests? failed out of/ {
    total += $NF; failed += $(NF-5) } END { print total - failed, failed }' "$results")
echo "Tests of all presets: ${passed:-0} passed, ${failed:-0} failed"
exit $status
