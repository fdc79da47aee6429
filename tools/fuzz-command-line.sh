#!/usr/bin/env bash
# Fuzzes the command-line parser for RUNS inputs (default a million) with
# libFuzzer under the address and undefined-behaviour sanitizers:
#   tools/fuzz-command-line.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native --target command_line_fuzz
build/native/saver/tests/command_line_fuzz -runs="${1:-1000000}" -max_len=128
