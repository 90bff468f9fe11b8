#!/usr/bin/env bash
# A keyboard user on a Swedish desktop: Julia is chosen (Alt+J) and drawn with the keyboard alone;
# the input box's buttons read Swedish (OCR finds "Avbryt", no "Cancel"); Alt+I in the help text
# types nothing; closing a 1000 x 1000 window by Ctrl+F4 with only a 200 x 200 one left takes the workspace's
# scroll bars away at once.
source "$(dirname "$0")/rig.sh"
PROBE=${PROBE:?the probe program}
start_x
start_app
wait_windows
xdotool windowactivate --sync "$dialog" 2>/dev/null || true

# Julia by keyboard, then to the draw button (the design's tab order: the zoom options, the
# button, the two Julia boxes) and Return. The view is the square of side 3 around -c.
xdotool key alt+j
wait_window '^Julia Parametrar$' >/dev/null
xdotool key Tab Tab Tab shift+Tab shift+Tab Return
wait_window '^     [0-9]+  sek$' >/dev/null
view=$(awk 'BEGIN { re = -0.74543; im = 0.11301
  printf "%.17g %.17g %.17g %.17g %.17g %.17g\n", -1.5 - re, 1.5 - re, -1.5 - im, 1.5 - im, re, im }')
read -r x0 x1 y0 y1 re im <<<"$view"
wait_image julia 1 200 "$x0" "$x1" "$y0" "$y1" "$re" "$im" >/dev/null \
  || fail "the Julia set chosen and drawn by keyboard is not on the screen"

# The input box of the user size speaks Swedish.
choose_size user      # the user size option
input=$(wait_window '^Kvistra$')
# Enlarged, grey and thresholded, the small captions read reliably beside the buttons' icons.
read_input_box() {
  import -window "$input" -depth 8 "$WORK/input.png" 2>/dev/null &&
    convert "$WORK/input.png" -resize 400% -colorspace gray -threshold 60% "$WORK/input-ocr.png" &&
    tesseract "$WORK/input-ocr.png" - 2>/dev/null | tr '\n' ' ' >"$WORK/input.txt" &&
    grep -q 'Avbryt' "$WORK/input.txt"
}
poll read_input_box || fail "the input box does not read 'Avbryt': $(cat "$WORK/input.txt" 2>/dev/null)"
grep -qi 'cancel' "$WORK/input.txt" && fail "the input box reads English: $(cat "$WORK/input.txt")"
xdotool windowfocus --sync "$input" 2>/dev/null || true
xdotool type -- 1000
xdotool key Return
wait_no_window '^Kvistra$' "the input box is still open"

# Alt+I with the help text shown types nothing. Esc after it hides the help text; once it is
# hidden, Alt+I has been handled too (keys are handled in order). Shown again, its first line
# (right of where the cursor blinks) is what it was before.
click_in "$dialog" "$(scaled 20)" "$(scaled $((menu / 2)))"  # "Info"
first_line() {
  import -window root -depth 8 -crop "$(scaled 200)x$(scaled 12)+$((dx + $(scaled 30)))+$((dy + $(scaled $((menu + 182)))))" \
    "$WORK/$1.png"
}
same_line() { first_line "$1" && [ "$(compare -metric AE "$WORK/before.png" "$WORK/$1.png" null: 2>&1)" = 0 ]; }
shown_help() { first_line before && [ "$(convert "$WORK/before.png" -format '%[fx:standard_deviation > 0.05]' info:)" = 1 ]; }
poll shown_help || fail "the help text is not shown"
xdotool key alt+i Escape
hidden_help() { ! same_line hidden; }
poll hidden_help || fail "Esc did not hide the help text"
click_in "$dialog" "$(scaled 20)" "$(scaled $((menu / 2)))"  # "Info" again
poll same_line after || fail "Alt+I typed into the help text"
xdotool key Escape

# A 1000 x 1000 drawing brings scroll bars; closing it (Ctrl+F4, as Ctrl+W) takes them away.
press_draw
wait_window '^     [0-9]+  sek$' >/dev/null
read -r mx my < <(window_origin "$main")
mw=$(xwininfo -id "$main" | awk '/Width:/ { print $NF }')
mh=$(xwininfo -id "$main" | awk '/Height:/ { print $NF }')
# The right edge of the workspace shows a scroll bar where it differs from the empty workspace
# just left of it (window 1, 200 x 200 at the top left, covers neither).
bar_shown() { [ "$(pixel_at $((mx + mw - 6)) $((my + mh / 2)))" != "$(pixel_at $((mx + mw - 40)) $((my + mh / 2)))" ]; }
poll bar_shown || fail "no scroll bar with a 1000 x 1000 window"
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key ctrl+F4
bar_gone() { ! bar_shown; }
poll bar_gone || fail "the scroll bar stays after the 1000 x 1000 window closed"
click_in "$main" "$(scaled 150)" "$(scaled 9)"              # "Exit"
expect_clean_exit
echo "keyboard_and_language: Julia chosen and drawn by keyboard, input box reads Avbryt, Alt+I typed nothing, scroll bars went with the closed window"
