#!/usr/bin/env bash
# Shared set-up of the two commands: the Debian packages (installed when missing), configure, build.
# KVISTRA_PACKAGES=run installs only what building and running the program needs and builds no
# tests; the default adds the test tools and builds the tests too. The build is one of the presets
# in CMakePresets.json (KVISTRA_PRESET; by default "default", or "run" for the run mode); further
# arguments go to the configure step.
#   scripts/setup.sh --list   prints the package set of the chosen mode and does nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."

run_packages=(g++ cmake ninja-build qt6-base-dev libhwy-dev fonts-liberation2 qt6-translations-l10n)
test_packages=(libbenchmark-dev xvfb xdotool imagemagick xauth fonts-dejavu-core clang libclang-rt-14-dev clang-format clang-tidy
               dpkg-dev desktop-file-utils lintian appstream file openbox x11-utils devscripts tesseract-ocr
               dbus-daemon dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0)
mode=${KVISTRA_PACKAGES:-test}
case "$mode" in
  run) packages=("${run_packages[@]}"); preset=${KVISTRA_PRESET:-run} ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}"); preset=${KVISTRA_PRESET:-default} ;;
  *) echo "KVISTRA_PACKAGES must be run or test, not '$mode'" >&2; exit 2 ;;
esac
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake --preset "$preset" "$@" >/dev/null
echo "building the $preset preset"
cmake --build --preset "$preset" -j "$(nproc)"
