#!/usr/bin/env bash
# Starts Kvistra (installs what it needs and builds it first).
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Kvistra: no display is available (DISPLAY is not set); start it on a desktop." >&2
  exit 1
fi
bash scripts/setup.sh
exec build/program/Kvistra
