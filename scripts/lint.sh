#!/usr/bin/env bash
# The house style and the faults a compiler does not see: clang-format over every C++ file must
# change nothing (.clang-format), and clang-tidy's checks (.clang-tidy) over the program's own
# files must find nothing, from the compile commands of build/: run it after the default preset's
# build. The test command runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "clang-format: every file as formatted"
[ -f build/compile_commands.json ] || { echo "build/compile_commands.json is missing: build the default preset first" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p build -j "$(nproc)" -quiet "$PWD/(kernel|logic|palettes|core|view|render|dialog|shell)/[^/]*\.cpp$" >"$log" 2>&1; then
  grep -E "(warning|error):" "$log" | sort -u
  echo "clang-tidy found the above"
  exit 1
fi
echo "clang-tidy: nothing found"
