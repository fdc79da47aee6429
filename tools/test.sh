#!/usr/bin/env bash
# Sets up what is missing and runs the workflow presets of every build (each
# configures, builds and tests): the platform-free logic natively under the
# sanitizers, then the 32-bit and 64-bit Windows builds under Wine on a
# virtual display of their own (the 32-bit one also runs its test kit under
# Wine's cmd), then the installer and the archive made from those two builds,
# tested under Wine in fresh prefixes, and two releases built from copies of
# the sources and compared, unsigned and signed; then makes both test kits
# (dist/). The Windows workflow that runs the kits is checked with actionlint
# first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

results=$(mktemp)
trap 'rm -f "$results"' EXIT
# The workflow's own status, not tee's (the display's shell has no pipefail).
run_workflow() {
  cmake --workflow --preset "$1" 2>&1 | tee -a "$results"
  return "${PIPESTATUS[0]}"
}
status=0
tools/actionlint.js .github/workflows/*.yml || status=1
run_workflow native || status=1
export -f run_workflow
export results
# The packages come from the win32 and win64 builds: after them.
tools/with-display bash -c 'status=0; for p in win32 win64 packages; do run_workflow "$p" || status=1; done; exit $status' || status=1

tools/test-kit.sh || status=1

# One closing line over every run.
read -r passed failed < <(awk '/tests passed, [0-9]+ tests? failed out of/ {
    total += $NF; failed += $(NF-5) } END { print total - failed, failed }' "$results")
echo "Tests of all presets: ${passed:-0} passed, ${failed:-0} failed"
exit $status
