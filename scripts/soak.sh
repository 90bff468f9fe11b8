#!/usr/bin/env bash
# Runs the whole test suite of build/ ROUNDS times (3 unless given) as on a shared machine where
# other work comes first: four busy loops beside it and the tests at low priority. Reports every
# failure with its log. Run it before a change to the tests, the end-to-end rig or anything that
# waits, and whenever a test has failed once without a reason.
#   scripts/soak.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
[ -f build/CTestTestfile.cmake ] || { echo "build/ holds no tests: run the test command first" >&2; exit 2; }
logs=$(mktemp -d /tmp/kvistra-soak.XXXXXX)
busy=()
stop_busy() { ((${#busy[@]})) && kill "${busy[@]}" 2>/dev/null; wait 2>/dev/null || true; }
trap stop_busy EXIT
for _ in 1 2 3 4; do
  (while :; do :; done) &
  busy+=($!)
done

failed=0
for round in $(seq "$rounds"); do
  log="$logs/round$round.log"
  if nice -n 15 ctest --test-dir build -j 2 --no-tests=error --output-on-failure >"$log" 2>&1; then
    echo "round $round of $rounds: $(grep -E 'tests passed' "$log")"
  else
    failed=1
    echo "round $round of $rounds FAILED: $(grep -E 'tests passed' "$log" || echo 'no summary')"
    sed -n '/The following tests FAILED/,$p' "$log"
    echo "full log: $log"
  fi
done
[ "$failed" = 0 ] && rm -rf "$logs"
exit "$failed"
