#!/usr/bin/env bash
# Builds the benchmark (optimised, its own build folder) and runs it: timings, ratios and the
# protocol's share, with the windows on a real X server (a private Xvfb with a window manager
# when no display is given), then the peak memory of a 9999 x 9999 drawing.
#   bench/run.sh [benchmark flags]    e.g. --benchmark_filter=default/4000
#   bench/run.sh --offscreen [...]    the drawings offscreen, no X server
set -euo pipefail
cd "$(dirname "$0")/.."
KVISTRA_BUILD_DIR=build-bench bash scripts/setup.sh -DCMAKE_BUILD_TYPE=Release -DKVISTRA_BENCH=ON -DKVISTRA_TESTS=OFF
bench=$PWD/build-bench/program/bench_kvistra
if [ "${1:-}" = --offscreen ]; then
  shift
  "$bench" "$@"
else
  if [ -z "${DISPLAY:-}" ]; then
    PROGRAM_DIR=$PWD/build-bench/program
    source tests/e2e/rig.sh
    start_x
  fi
  "$bench" --display "$@"
fi
"$bench" --peak-memory
