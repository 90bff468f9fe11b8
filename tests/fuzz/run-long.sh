#!/usr/bin/env bash
# Runs the three fuzz targets for longer (default 30 minutes each), keeping what they find in
# build-fuzz/corpus-*. Usage: tests/fuzz/run-long.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-1800}
KVISTRA_PRESET=fuzz bash scripts/setup.sh
cd build-fuzz
for t in palette number rows; do
  mkdir -p "corpus-$t"
  ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=qt.gui.imageio=false ./program/fuzz_$t -max_total_time="$seconds" \
    -print_final_stats=1 -rss_limit_mb=4096 -malloc_limit_mb=160 "corpus-$t" "../tests/fuzz/seeds/$t"
done
