#!/usr/bin/env bash
# Builds the program from scratch as distributions and most users do: CMake's default generator
# (Makefiles) with parallel jobs. Catches a file made in one folder and used in another without a
# target that owns it, which a Makefile build cannot order.
# The "make" preset, in build-make/.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-make
rm -rf "$dir"
cmake --preset make >/dev/null
cmake --build --preset make -j 4 >"$dir/build.log" 2>&1 || { tail -n 40 "$dir/build.log"; echo "Makefile build failed"; exit 1; }
for f in Kvistra libZodire.so libJulia.so SMOOTH.DIB; do
  [ -e "$dir/program/$f" ] || { echo "Makefile build made no $f"; exit 1; }
done
rm -f "$dir/build.log"
echo "Makefile build with 4 jobs: passed"
