#!/usr/bin/env bash
# Builds the benchmark (optimised, its own build folder) and runs it: timings and ratios, then
# the peak memory of a 9999 x 9999 drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
KVISTRA_BUILD_DIR=build-bench bash scripts/setup.sh -DCMAKE_BUILD_TYPE=Release -DKVISTRA_BENCH=ON -DKVISTRA_TESTS=OFF
build-bench/program/bench_kvistra "$@"
build-bench/program/bench_kvistra --peak-memory
