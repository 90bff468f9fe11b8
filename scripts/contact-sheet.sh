#!/usr/bin/env bash
# Writes the palettes' contact sheet (default palettes.png): every palette on the start-up view
# and on a zoom, drawn by the program's own renderers. Builds first, like the other commands.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-palettes.png}")
bash scripts/setup.sh >/dev/null
build/program/kvistra_contact_sheet "$out"
