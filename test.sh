#!/usr/bin/env bash
# Runs every test: unit, widget (offscreen) and end-to-end (Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
ctest --test-dir build --output-on-failure -j 2
