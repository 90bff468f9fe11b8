#!/usr/bin/env bash
# The real program in a memory cgroup of 300 MB: a 9999 x 9999 drawing (about 400 MB) brings the
# message instead of the out-of-memory killer; the drawing made before stays on the screen as it
# was, and a 300 x 300 drawing after the message is exact. Needs a memory cgroup it may create
# (root, cgroup version 1 or 2); elsewhere it is skipped.
source "$(dirname "$0")/rig.sh"
PROBE=${PROBE:?the probe program}

make_cgroup memory
limit_file=memory.max
[ "$CGROUP_V2" = 1 ] || limit_file=memory.limit_in_bytes
echo $((300 * 1024 * 1024)) 2>/dev/null >"$CGROUP/$limit_file" || { echo "SKIP: cannot limit a memory cgroup"; exit 77; }

start_x
start_app
if ! echo "$APP_PID" 2>/dev/null >"$CGROUP/cgroup.procs"; then
  echo "SKIP: cannot move the program into the memory cgroup"
  exit 77
fi
wait_windows
choose_colours 16      # "     16   " option
press_draw             # the draw button
wait_window '^     [0-9]+  sek$' >/dev/null
read -r ix iy < <(wait_image zodire 16 200 -2.5 0.5 -1.5 1.5) || fail "window 1 does not show the default view"

choose_size user      # the user size option
answer_input 9999
press_draw             # draw 9999 x 9999
box=$(wait_window '^Kvistra$') || fail "no message"
kill -0 "$APP_PID" 2>/dev/null || fail "the program was ended"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
wait_no_window '^Kvistra$' "the message box is still open"
read -r jx jy < <(wait_image zodire 16 200 -2.5 0.5 -1.5 1.5) || fail "window 1 changed"
[ "$ix $iy" = "$jx $jy" ] || fail "window 1 moved from $ix,$iy to $jx,$jy"

choose_size 300    # "300"
press_draw
wait_image zodire 16 300 -2.5 0.5 -1.5 1.5 >/dev/null || fail "the 300 x 300 drawing is not exact"
peak=$(cat "$CGROUP/memory.max_usage_in_bytes" 2>/dev/null || cat "$CGROUP/memory.peak" 2>/dev/null || echo 0)
click_in "$main" 150 9
expect_clean_exit
echo "memory_limit: 9999 x 9999 refused with a message in a 300 MB cgroup (peak use $((peak / 1048576)) MB); window 1 unchanged; 300 x 300 exact"
