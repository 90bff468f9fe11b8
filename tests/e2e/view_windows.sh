#!/usr/bin/env bash
# View windows on a screen scaled by 1.25 with a window manager: a x8 selection dragged and
# released leaves the picture pixel for pixel as drawn; a drag on the window's corner leaves its
# size unchanged; a click on a device pixel off the logical grid zooms exactly there; the far corner of a 1000 x 1000 drawing scrolls into view pixel for pixel.
source "$(dirname "$0")/rig.sh"
PROBE=${PROBE:?the probe program}
export QT_SCALE_FACTOR=1.25
start_x
start_app
wait_windows

press_draw                    # draw 200 x 200, black and white
wait_window '^     [0-9]+  sek$' >/dev/null
read -r ix iy < <(wait_image zodire 1 200 -2.5 0.5 -1.5 1.5) || fail "the drawing is not on the screen"

# x8, then a press in the picture, five moves of one screen pixel, a release.
choose_zoom 8
xdotool mousemove $((ix + 101)) $((iy + 87)) mousedown 1
sleep 0.2
for step in 1 2 3 4 5; do xdotool mousemove $((ix + 101 + step)) $((iy + 87 + step % 2)); sleep 0.1; done
xdotool mouseup 1
sleep 0.3
read -r jx jy < <(wait_image zodire 1 200 -2.5 0.5 -1.5 1.5) || fail "the x8 selection left marks in the picture"
[ "$ix,$iy" = "$jx,$jy" ] || fail "the picture moved"

# A drag on the window's bottom-right corner.
xdotool mousemove $((ix + 202)) $((iy + 202)) mousedown 1
sleep 0.2
for step in 1 2 3 4 5 6; do xdotool mousemove $((ix + 202 + 15 * step)) $((iy + 202 + 15 * step)); sleep 0.1; done
xdotool mouseup 1
sleep 0.3
read -r jx jy < <(wait_image zodire 1 200 -2.5 0.5 -1.5 1.5) || fail "the picture is gone after the corner drag"
[ "$ix,$iy" = "$jx,$jy" ] || fail "the corner drag moved the picture"
for probe in "$((ix + 212)) $((iy + 100))" "$((ix + 100)) $((iy + 212))"; do
  [ "$(pixel_at $probe)" != "255,255,255" ] || fail "the window grew: white at $probe"
done

# A click on a device pixel off the logical grid zooms exactly there: the next drawing (x2, so
# the real axis's spike is in it and a view one pixel off differs) is the view centred on that
# pixel, found pixel for pixel. At 1.25 a device pixel whose place in the main window is 2 past a
# multiple of 5 lies 0.6 of a logical pixel past the grid: rounded to logical pixels, it would
# select the image pixel to its right.
choose_zoom 2             # " X2"
read -r mx my < <(window_origin "$main")
off_grid() { local c=$2; while (( ($1 + c) % 5 != 2 )); do c=$((c + 1)); done; echo "$c"; }
col=$(off_grid $((ix - mx)) 2)
row=$(off_grid $((iy - my)) 96)
xdotool mousemove $((ix + col)) $((iy + row)) click 1
sleep 0.3
press_draw
view=$(awk -v c="$col" -v r="$row" 'BEGIN { h = 3 / 2 / 2; x = c * 3 / 200 + -2.5; y = r * 3 / 200 + -1.5
  printf "%.17g %.17g %.17g %.17g\n", x - h, x + h, y - h, y + h }')
read -r x0 x1 y0 y1 <<<"$view"
wait_image zodire 1 200 "$x0" "$x1" "$y0" "$y1" >/dev/null || fail "the click on device pixel ($col, $row) did not zoom there"

click_in "$main" "$(scaled 150)" "$(scaled 9)"                    # "Exit"
expect_clean_exit

# Again from the start: a 1000 x 1000 drawing in sixteen colours (bands, so its corner is its
# own) in the smaller workspace, scrolled to its far corner with the wheel and the scroll bar.
start_app
wait_windows
choose_colours 16             # "     16   "
choose_size user             # the user size option
answer_input 1000
press_draw
wait_window '^     [0-9]+  sek$' >/dev/null
read -r mx my < <(window_origin "$main")
mw=$(xwininfo -id "$main" | awk '/Width:/ { print $NF }')
mh=$(xwininfo -id "$main" | awk '/Height:/ { print $NF }')
xdotool mousemove $((mx + 300)) $((my + 400))
xdotool click --repeat 5 --delay 60 5                               # the wheel scrolls down
sleep 0.3
xdotool mousemove $((mx + mw - 7)) $((my + mh - 50))               # the vertical bar's trough
xdotool click --repeat 12 --delay 60 1                              # page by page to the end
xdotool mousemove $((mx + mw - 50)) $((my + mh - 7))               # the horizontal bar's trough
xdotool click --repeat 12 --delay 60 1                              # page by page to the right
sleep 0.5
read -r cx cy < <(CORNER=120 wait_image zodire 16 1000 -2.5 0.5 -1.5 1.5) || fail "the far corner does not scroll into view"
[ "$cx" -lt $((mx + mw)) ] && [ "$cy" -lt $((my + mh)) ] || fail "the corner found is outside the workspace"
click_in "$main" "$(scaled 150)" "$(scaled 9)"                    # "Exit"
expect_clean_exit
echo "view_windows: at 1.25 the x8 marker leaves no trace, the corner drag changes nothing, the far corner of 1000 x 1000 scrolls into view at $cx,$cy"
