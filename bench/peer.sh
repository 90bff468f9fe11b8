#!/usr/bin/env bash
# The whole drawing as a user sees it, against the usual exact fractal tool on the same view and
# the same image: Kvistra from the click on the draw button to the elapsed-time title (a 4000 x
# 4000 sixteen-colour drawing of the start-up view, on a private X server with a window manager),
# and `fractalnow -i 1 -j 4` (every pixel computed, four threads) writing the same image. Three
# runs each; medians and their ratio. Installs fractalnow when it is missing.
#   bench/peer.sh [SIZE]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-4000}
runs=3
KVISTRA_PRESET=bench bash scripts/setup.sh >/dev/null
if ! command -v fractalnow >/dev/null; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends fractalnow >/dev/null
fi
export PROGRAM_DIR=$PWD/build-bench/program
source tests/e2e/rig.sh

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s.%N; }

# The start-up view (-2.5 .. 0.5, -1.5 .. 1.5), limit 256, the same escape bound (|z|^2 >= 100000).
cat >"$WORK/view.config" <<'EOF'
c075
mandelbrot
-1 0 3 3
316.22776601683793 256
1
0x0
iterationcount
discrete
identity
0.0625 0
0 0x0 0.5 0xff0000 1 0xffffff
EOF
peer=()
for _ in $(seq "$runs"); do
  start=$(now)
  fractalnow -i 1 -j 4 -c "$WORK/view.config" -x "$size" -y "$size" -o "$WORK/peer.ppm" >/dev/null 2>&1
  peer+=("$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f\n", b - a }')")
done

start_x
ours=()
for _ in $(seq "$runs"); do
  start_app
  wait_windows
  click_dialog $((12 + 8 + 30)) $((menu + 176 + 44 + 7))   # sixteen colours
  click_dialog $((12 + 8 + 40)) $((menu + 100 + 52 + 8))   # the user size, asked in an input box
  answer_input "$size"
  # Every change of the dialog's title, stamped as it arrives.
  (xprop -spy -id "$dialog" WM_NAME | while read -r line; do echo "$(now) $line"; done) >"$WORK/titles" 2>/dev/null &
  spy=$!
  sleep 0.5
  xdotool mousemove $((dx + $(scaled $((12 + 124))))) $((dy + $(scaled $((menu + 320 + 20))))) 
  sleep 0.2
  start=$(now)
  xdotool click 1
  poll grep -q ' sek"' "$WORK/titles" || fail "no elapsed-time title"
  end=$(grep ' sek"' "$WORK/titles" | head -n1 | cut -d' ' -f1)
  ours+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }')")
  kill "$spy" 2>/dev/null || true
  click_in "$main" 150 9
  wait_exit
done

peerMedian=$(printf '%s\n' "${peer[@]}" | median)
oursMedian=$(printf '%s\n' "${ours[@]}" | median)
echo "fractalnow -i 1 -j 4, ${size}x${size}: ${peer[*]} s (median $peerMedian s)"
echo "Kvistra, click to title, ${size}x${size} sixteen colours: ${ours[*]} s (median $oursMedian s)"
awk -v p="$peerMedian" -v o="$oursMedian" 'BEGIN { printf "Kvistra is %.1fx faster\n", p / o }'
