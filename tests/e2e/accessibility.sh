#!/usr/bin/env bash
# A screen-reader user's view of the program: the real program under a window manager, with a
# session bus and the accessibility bus, read and worked through AT-SPI by an assistive client
# (accessibility.py): roles, names, actions that choose, and the seconds heard at a drawing's end.
if [ -z "${KVISTRA_SESSION_BUS:-}" ]; then
  KVISTRA_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/rig.sh"
start_x
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
BUS_PID=$!
trap 'kill "$BUS_PID" 2>/dev/null || true; cleanup' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_app
wait_windows
# Debian's own Python: pyatspi is installed for it, not for another python3 on PATH.
WAIT_BOUND=$WAIT_BOUND /usr/bin/python3 "$(dirname "$0")/accessibility.py" || fail "the assistive client found a fault"
click_in "$main" 150 9   # "Exit"
expect_clean_exit
echo "accessibility: roles, names and actions as an assistive tool reads them, the seconds announced"
