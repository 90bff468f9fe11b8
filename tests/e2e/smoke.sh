#!/usr/bin/env bash
# Start the real program, find both windows by their titles, end it through "Exit".
source "$(dirname "$0")/rig.sh"
start_x
start_app
main=$(wait_window "$MAIN_TITLE")
dialog=$(wait_window '^Zodirebrot Parametrar$')
[ "$(window_title "$main")" = "                               Fractal" ] || fail "main window title"
read -r mx my < <(window_origin "$main")
read -r dx dy < <(window_origin "$dialog")
[ "$dx" -gt "$mx" ] || fail "the dialog is not to the right of the main window"
# "Exit" is the third item of the menu bar.
click_in "$main" 150 9
expect_clean_exit
echo "smoke: both windows shown, Exit ended the program with status 0"
