#!/usr/bin/env bash
# Builds the benchmark (optimised, its own build folder) and runs it: timings, ratios and the
# protocol's share, with the windows on a real X server (a private Xvfb with a window manager
# when no display is given), then the peak memory of a 9999 x 9999 drawing.
#   bench/run.sh [benchmark flags]    e.g. --benchmark_filter=default/4000
#   bench/run.sh --offscreen [...]    the drawings offscreen, no X server
#   bench/run.sh --baseline REV [...] the kernel of commit REV as well, built beside, run in turn
set -euo pipefail
cd "$(dirname "$0")/.."
KVISTRA_PRESET=bench bash scripts/setup.sh
bench=$PWD/build-bench/program/bench_kvistra
baseline=()
if [ "${1:-}" = --baseline ]; then
  # The earlier kernel libraries, from that commit's own sources, optimised as these are.
  rev=$2
  shift 2
  rm -rf build-baseline
  mkdir -p build-baseline/src
  git archive "$rev" | tar -x -C build-baseline/src
  # Configured by hand: an earlier commit may have no presets.
  cmake -S build-baseline/src -B build-baseline/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVISTRA_TESTS=OFF >/dev/null
  cmake --build build-baseline/build --target Zodire Julia >/dev/null
  baseline=(--baseline "$PWD/build-baseline/build/program")
fi
if [ "${1:-}" = --offscreen ]; then
  shift
  "$bench" "${baseline[@]}" "$@"
else
  if [ -z "${DISPLAY:-}" ]; then
    PROGRAM_DIR=$PWD/build-bench/program
    source tests/e2e/rig.sh
    start_x
  fi
  "$bench" --display "${baseline[@]}" "$@"
fi
"$bench" --peak-memory
