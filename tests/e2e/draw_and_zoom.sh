#!/usr/bin/env bash
# A user's journey: choose sixteen colours, draw, mark a rectangle with the mouse in window 1,
# draw again; both images on the screen equal the libraries' counts pixel for pixel. Then a click
# on the button during a large drawing stops it.
source "$(dirname "$0")/rig.sh"
PROBE=${PROBE:?the probe program}
start_x
start_app
wait_windows
choose_colours 16      # "     16   " option
press_draw             # the draw button
wait_window '^     [0-9]+  sek$' >/dev/null
read -r ix iy < <(wait_image zodire 16 200 -2.5 0.5 -1.5 1.5) || fail "window 1 does not show the default view"
echo "window 1 image at $ix,$iy"

# Mark the rectangle around image point (100, 100) with a real press and release.
xdotool mousemove $((ix + 100)) $((iy + 100)) mousedown 1
sleep 0.2
xdotool mousemove $((ix + 110)) $((iy + 105))
sleep 0.1
xdotool mousemove $((ix + 100)) $((iy + 100))
sleep 0.1
xdotool mouseup 1
wait_image zodire 16 200 -2.5 0.5 -1.5 1.5 >/dev/null || fail "the marker was not removed"

press_draw
wait_image zodire 16 200 -1.75 -0.25 -0.75 0.75 >/dev/null || fail "window 2 does not show the zoomed view"
echo "window 2 shows the zoomed view"

# Stop: a second click right after the one that starts a 9999 x 9999 drawing of the zoomed view
# waits while the image is made and reaches the button in the drawing's first yields; the drawing
# ends after that row, and the visible rows below stay empty. Only rows on the screen can show the
# stop: on a busy machine the second click may arrive after every visible row is drawn, which proves
# nothing either way, so that case is tried again in a new window.
choose_size user      # the user size option
answer_input 9999
for attempt in 1 2 3; do
  read -r bx by < <(draw_button_at)
  xdotool mousemove $((dx + $(scaled "$bx"))) $((dy + $(scaled "$by"))) click --repeat 2 --delay 1 1
  sleep 1
  read -r sx sy drawn visible < <(PARTIAL=1 wait_image zodire 16 9999 -1.75 -0.25 -0.75 0.75) \
    || fail "no stopped drawing on the screen"
  [ "$drawn" -ge 1 ] || fail "rows drawn: $drawn of $visible visible"
  [ "$drawn" -lt "$visible" ] && break
  echo "attempt $attempt: every visible row was drawn before the stop arrived"
  [ "$attempt" -lt 3 ] || fail "rows drawn: $drawn of $visible visible, three times"
  # The late click stopped the drawing further down; its window goes, so the next one is alone
  # on the screen.
  sleep 3
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool key ctrl+F4
  sleep 1
done
echo "stopped after $drawn rows; $((visible - drawn)) visible rows below stay empty"
kill -0 "$APP_PID" || fail "the program ended"
click_in "$main" 150 9
expect_clean_exit
echo "draw_and_zoom: both images exact, stop and Exit worked"
