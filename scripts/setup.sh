#!/usr/bin/env bash
# Shared set-up of the two commands: the Debian packages (installed when missing), configure, build.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build qt6-base-dev libhwy-dev libbenchmark-dev xvfb xdotool imagemagick
          xauth fonts-dejavu-core clang libclang-rt-14-dev dpkg-dev desktop-file-utils lintian appstream
          file openbox x11-utils fonts-liberation2 devscripts qt6-translations-l10n
          tesseract-ocr)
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

build_dir=${KVISTRA_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
echo "building in $build_dir"
cmake --build "$build_dir" -j "$(nproc)"
