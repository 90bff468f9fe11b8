#!/usr/bin/env bash
# The real program in a pids cgroup whose limit is the threads it already has: no thread can
# start any more. A 2000 x 2000 sixteen-colour drawing (scroll bars and all) still ends, exactly,
# and Exit ends the program. Needs a pids cgroup it may create (root, cgroup version 1 or 2);
# elsewhere it is skipped.
source "$(dirname "$0")/rig.sh"
PROBE=${PROBE:?the probe program}

make_cgroup pids

start_x
start_app
wait_windows
echo "$APP_PID" 2>/dev/null >"$CGROUP/cgroup.procs" || { echo "SKIP: cannot move the program into the cgroup"; exit 77; }
threads=$(cat "$CGROUP/pids.current")
echo "$threads" >"$CGROUP/pids.max" || { echo "SKIP: cannot limit the pids cgroup"; exit 77; }

choose_colours 16      # "     16   " option
choose_size user      # the user size option
answer_input 2000
press_draw             # the draw button
wait_window '^     [0-9]+  sek$' >/dev/null
read -r _ _ drawn visible < <(PARTIAL=1 wait_image zodire 16 2000 -2.5 0.5 -1.5 1.5) \
  || fail "the 2000 x 2000 drawing is not on the screen"
[ "$drawn" = "$visible" ] || fail "rows drawn: $drawn of $visible visible"
refused=$(awk '$1 == "max" { print $2 }' "$CGROUP/pids.events" 2>/dev/null || echo "?")
[ "$refused" != 0 ] || fail "no thread start was refused: the test proves nothing"
click_in "$main" "$(scaled 150)" "$(scaled 9)"              # "Exit"
expect_clean_exit
echo "no_threads: with $threads threads allowed ($refused starts refused), 2000 x 2000 drew exactly and Exit ended the program"
