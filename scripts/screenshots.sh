#!/usr/bin/env bash
# Makes the README's pictures from the real program in a private X server with a window manager:
#   docs/kvistra.png  the main window and the dialog, drawings in black and white, sixteen colours
#                     and a palette
#   docs/julia.png    a Julia set in palette colours
#   docs/zoom.png     a zoom sequence: three windows, each four times deeper than the last
# Run it after a build (./test.sh or scripts/setup.sh) whenever the look changes:
#   scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export PROGRAM_DIR=$root/build/program
[ -x "$PROGRAM_DIR/Kvistra" ] || { echo "no program in build/program: build first" >&2; exit 2; }
source tests/e2e/rig.sh
PROBE=$PROGRAM_DIR/probe

draw() {
  press_draw
  wait_window '^     [0-9]+  sek$' >/dev/null
  # The title shows the time once the drawing has ended; the picture follows at the next paint.
  sleep 0.5
}
# The screen around the two windows, stripped and compressed.
shoot() {
  local right bottom
  right=$(( $(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ { x = $NF } /Width:/ { w = $NF } END { print x + w }') + 6 ))
  bottom=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ { y = $NF } /Height:/ { h = $NF } END { print y + h }')
  bottom=$(( bottom + 6 ))
  import -window root -depth 8 -crop "${right}x${bottom}+0+0" +repage "$WORK/shot.png"
  convert "$WORK/shot.png" -strip -define png:compression-level=9 "$root/docs/$1"
  echo "docs/$1: $(identify -format '%wx%h' "$root/docs/$1"), $(($(stat -c %s "$root/docs/$1") / 1024)) KB"
}
# Selects around the point (x, y) of the screen with a press and a release, as a user would.
select_at() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.2
}

start_x
# The main window and the dialog, a drawing in each colour mode.
start_app
wait_windows
for mode in 1 16 256; do
  colours "$mode"
  draw
done
shoot kvistra.png
click_in "$main" 150 9
wait_exit

# A Julia set in palette colours.
start_app
wait_windows
choose_julia             # the Julia thumbnail
wait_window '^Julia Parametrar$' >/dev/null
choose_colours 256
choose_size 300    # "300"
draw
shoot julia.png
click_in "$main" 150 9
wait_exit

# Zooming: sixteen colours at 300, each window four times deeper into the seahorse valley.
start_app
wait_windows
choose_colours 16
choose_size 300    # "300"
choose_zoom 4 # " X4"
draw
view="-2.5 0.5 -1.5 1.5"
read -r ix iy < <(wait_image zodire 16 300 $view) || fail "the first drawing is not on the screen"
# Towards the seahorse valley's spirals at about (-0.7436, 0.1318): the image pixel nearest to them
# is selected, and the next window's view follows from it as the program computes it, so the probe
# finds that window pixel for pixel.
for _ in 1 2; do
  read -r x y view < <(awk -v view="$view" 'BEGIN {
    split(view, v, " "); dx = v[2] - v[1]; dy = v[4] - v[3]
    x = int((-0.7436 - v[1]) / dx * 300 + 0.5); y = int((0.1318 - v[3]) / dy * 300 + 0.5)
    printf "%d %d %.17g %.17g %.17g %.17g\n", x, y, (x * dx / 300 + v[1]) - (dx / 4 / 2),
      (x * dx / 300 + v[1]) + (dx / 4 / 2), (y * dy / 300 + v[3]) - (dy / 4 / 2), (y * dy / 300 + v[3]) + (dy / 4 / 2) }')
  select_at $((ix + x)) $((iy + y))
  draw
  read -r ix iy < <(wait_image zodire 16 300 $view) || fail "the zoomed drawing ($view) is not on the screen"
done
shoot zoom.png
click_in "$main" 150 9
wait_exit
