#!/usr/bin/env bash
# Starts Kvistra (installs what it needs and builds it first).
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Kvistra: ingen skärm finns (DISPLAY är inte satt); starta programmet på ett skrivbord." >&2
  exit 1
fi
KVISTRA_PACKAGES=run bash scripts/setup.sh
exec build/program/Kvistra
