#!/usr/bin/env bash
# The dialog on a desktop with a window manager: both client areas stand where the design puts
# them, the "16" option shows its caption, Return on the focused draw button starts a drawing,
# and a constant typed into the Julia boxes ("-1" and "0") is the one drawn, pixel for pixel.
source "$(dirname "$0")/rig.sh"
PROBE=${PROBE:?the probe program}
start_x
start_app
wait_windows

# Client areas (96 dpi, 15 twips a pixel): the main window's workspace at (60, 885) twips, the
# dialog's below its menu bar at (10545, 2475) twips.
read -r mx my < <(window_origin "$main")
main_menu=$(( $(xwininfo -id "$main" | awk '/Height:/ { print $NF }') - 659 ))
[ "$mx,$((my + main_menu))" = "4,59" ] || fail "the main window's workspace is at $mx,$((my + main_menu)), not 4,59"
[ "$dx,$((dy + menu))" = "703,165" ] || fail "the dialog's client area is at $dx,$((dy + menu)), not 703,165"

# The "16" option (88 x 14 pixels at 20, 220 below the menu) shows navy caption pixels past its mark.
import -window root -depth 8 -crop "$((88 - 16))x14+$((dx + 20 + 16))+$((dy + menu + 220))" "$WORK/sixteen.png"
navy=$(convert "$WORK/sixteen.png" txt:- | awk -F'[(),]' 'NR > 1 && $3 < 80 && $4 < 80 && $5 > 90 { n++ } END { print n + 0 }')
[ "$navy" -ge 8 ] || fail "the 16 option shows $navy caption pixels"

# A click draws (and leaves the focus on the button); Return then draws the same image again in
# a second window: with the first one painted over, the image is still found on the screen.
press_draw
wait_window '^     [0-9]+  sek$' >/dev/null
read -r ix iy < <(wait_image zodire 1 200 -2.5 0.5 -1.5 1.5) || fail "the first drawing is not on the screen"
xdotool key Return
second_drawing_shown() {
  import -window root -depth 8 "$WORK/second.png" &&
    convert "$WORK/second.png" -fill white -draw "rectangle $ix,$iy $((ix + 199)),$((iy + 199))" "$WORK/second.png" &&
    "$PROBE" "$WORK/second.png" zodire 1 200 -2.5 0.5 -1.5 1.5 >/dev/null 2>&1
}
poll second_drawing_shown || fail "Return on the draw button drew nothing"

# Julia, with -1 typed into the real part and 0 into the imaginary part.
choose_julia             # the Julia thumbnail
wait_window '^Julia Parametrar$' >/dev/null
for box in "164 32 -1" "164 68 0"; do
  read -r bx by text <<<"$box"
  click_dialog $((bx + 30)) $((menu + by + 10))
  xdotool key ctrl+a
  xdotool type -- "$text"
  xdotool key Return
done
press_draw
wait_image julia 1 200 -0.5 2.5 -1.5 1.5 -1 0 >/dev/null || fail "c = -1 + 0i is not what was drawn"
click_in "$main" 150 9
expect_clean_exit
echo "dialog_desktop: placed as designed under a window manager, 16 shows ($navy caption pixels), Return draws, -1 + 0i drawn exactly"
