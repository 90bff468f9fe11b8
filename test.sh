#!/usr/bin/env bash
# Runs every test: unit, widget (offscreen) and end-to-end (Xvfb) tests on the ordinary build;
# the same unit and widget tests again under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer; and the two fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"

echo "== build and tests"
bash scripts/setup.sh
ctest --test-dir build --output-on-failure -j 2

echo "== sanitizer build and tests"
KVISTRA_BUILD_DIR=build-asan bash scripts/setup.sh -DKVISTRA_SANITIZE=ON
ctest --test-dir build-asan --output-on-failure -j 2 -E '^e2e_'

echo "== fuzz targets"
CC=clang CXX=clang++ KVISTRA_BUILD_DIR=build-fuzz bash scripts/setup.sh -DKVISTRA_FUZZ=ON -DKVISTRA_TESTS=OFF
ctest --test-dir build-fuzz --output-on-failure
