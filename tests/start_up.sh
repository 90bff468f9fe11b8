#!/usr/bin/env bash
# Starting without a usable display ends with status 1 and one Swedish sentence, never an abort;
# and ./run.sh installs only what running needs: its packages are a part of the test command's,
# without the test tools.
set -euo pipefail
PROGRAM_DIR=${PROGRAM_DIR:?the program directory}
SOURCE_DIR=${SOURCE_DIR:?the source directory}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A display number no server listens on.
n=900
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
cases=("unreachable X display|DISPLAY=:$n|svarar inte"
       "no display at all||ingen skärm finns"
       "unreachable Wayland display|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=kvistra-none XDG_RUNTIME_DIR=/tmp|svarar inte")
for row in "${cases[@]}"; do
  IFS='|' read -r name settings expected <<<"$row"
  status=0
  # shellcheck disable=SC2086
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $settings "$PROGRAM_DIR/Kvistra" 2>&1) || status=$?
  [ "$status" = 1 ] || fail "$name: exit status $status, not 1"
  [ "$(printf '%s\n' "$output" | grep -c '^Kvistra: ')" = 1 ] || fail "$name: not one line of the program's own: $output"
  grep -q "$expected" <<<"$output" || fail "$name: the line does not say '$expected': $output"
done

run=$(KVISTRA_PACKAGES=run bash "$SOURCE_DIR/scripts/setup.sh" --list | sort)
all=$(bash "$SOURCE_DIR/scripts/setup.sh" --list | sort)
extra=$(comm -23 <(echo "$run") <(echo "$all"))
[ -z "$extra" ] || fail "run.sh installs packages the test command does not: $extra"
for tool in xvfb xdotool imagemagick lintian tesseract-ocr clang devscripts openbox libbenchmark-dev python3-pyatspi; do
  grep -qx "$tool" <<<"$run" && fail "run.sh installs the test tool $tool"
done
((failures == 0)) || exit 1
echo "start_up: no display and an unreachable one end with status 1 and a Swedish line; run.sh installs no test tool"
