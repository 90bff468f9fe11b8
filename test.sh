#!/usr/bin/env bash
# Runs every test: unit, widget (offscreen) and end-to-end (Xvfb) tests on the ordinary build, then
# the format check and clang-tidy over its compile commands;
# the same unit and widget tests again under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer; the three fuzz targets for a bounded time; and a from-scratch build with CMake's
# default generator (Makefiles) and parallel jobs, as distributions build.
set -euo pipefail
cd "$(dirname "$0")"
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT

echo "== build and tests"
bash scripts/setup.sh
ctest --preset default | tee -a "$summary"

echo "== format and clang-tidy"
bash scripts/lint.sh

echo "== sanitizer build and tests"
KVISTRA_PRESET=asan bash scripts/setup.sh
ctest --preset asan | tee -a "$summary"

echo "== fuzz targets"
KVISTRA_PRESET=fuzz bash scripts/setup.sh
ctest --preset fuzz | tee -a "$summary"

echo "== Makefile build"
bash scripts/check_make_build.sh

total=$(awk '/tests passed, 0 tests failed out of/ { n += $NF } END { print n }' "$summary")
echo "all: $total passed, 0 failed"
