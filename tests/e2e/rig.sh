# The end-to-end rig: a private X server, the real program in it, and helpers to find windows,
# click and read pixels. Sourced by the scripts beside it.
set -euo pipefail

PROGRAM_DIR=${PROGRAM_DIR:?the program directory}
WORK=$(mktemp -d)
XVFB_PID=""
WM_PID=""
APP_PID=""

cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; wait "$WM_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$WORK/app.log" ] && { echo "--- program output:" >&2; cat "$WORK/app.log" >&2; }
  [ -s "$WORK/xvfb.log" ] && { echo "--- X server output:" >&2; tail -n 20 "$WORK/xvfb.log" >&2; }
  [ -n "${DISPLAY:-}" ] && import -window root -depth 8 "/tmp/kvistra-e2e-fail-$$.png" 2>/dev/null \
    && echo "screenshot: /tmp/kvistra-e2e-fail-$$.png" >&2
  exit 1
}

start_x() {
  exec 3>"$WORK/display"
  # -noreset: the server must not reset when a short-lived client (xdotool, import) is the last
  # to leave, or the program connecting at that moment is refused.
  # -r: no autorepeat. xdotool releases the keys of a combination in the order it pressed them
  # (alt+i: Alt up, then I up); when a busy machine holds xdotool back between the two, the
  # server would repeat the letter, now without Alt, and type it, as a real keyboard would.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -r >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  poll test -s "$WORK/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$WORK/display")"
  unset QT_QPA_PLATFORM
  # The server answers before anything is started on it.
  poll eval 'xdotool getdisplaygeometry >/dev/null 2>&1' || fail "the X server on $DISPLAY does not answer"
  # A window manager, as on a desktop: title bars and frames around the top-level windows.
  openbox --sm-disable >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  poll eval "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" \
    || fail "the window manager did not start"
}

start_app() {
  (cd "$WORK" && exec "$PROGRAM_DIR/Kvistra" >"$WORK/app.log" 2>&1) &
  APP_PID=$!
}

# Every wait polls its condition and has an overall bound: on a busy machine everything is slower
# (fifty times, with the tests at low priority beside busy work), but nothing waits for ever and
# nothing is judged after a fixed sleep. The bound is in seconds.
WAIT_BOUND=${WAIT_BOUND:-600}

# Polls the command every 0.1 s until it succeeds (status 0) or the bound has passed (status 1).
poll() {
  local deadline=$((SECONDS + WAIT_BOUND))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Prints the id of a visible window whose title matches the regular expression; fails if none.
find_window() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
  [ -n "$id" ] && echo "$id"
}
no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Waits for a window whose title matches the regular expression; prints its id.
wait_window() {
  poll find_window "$1" || fail "no window titled /$1/ within $WAIT_BOUND s"
}

# Waits until no window's title matches the regular expression; the message says what stayed.
wait_no_window() {
  poll no_window "$1" || fail "$2"
}

window_title() { xdotool getwindowname "$1"; }

# The top-left corner of the window's client area on the screen as "X Y". (xdotool adds the
# frame's offset once more under a window manager; xwininfo reports where the client really is.)
window_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }'
}

# Clicks at (dx, dy) inside window $1.
click_in() {
  read -r ox oy < <(window_origin "$1")
  xdotool mousemove $((ox + $2)) $((oy + $3)) click 1
}

# The colour of one screen pixel as "R,G,B".
pixel_at() {
  import -window root -depth 8 -crop "1x1+$1+$2" txt:- | tail -n1 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# Waits for the program to end and sets EXIT_STATUS. Only the shell that started the program can
# collect its status, so this is called as a plain command, never inside $(...).
program_ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
wait_exit() {
  poll program_ended || fail "the program did not end within $WAIT_BOUND s"
  EXIT_STATUS=0
  wait "$APP_PID" || EXIT_STATUS=$?
  APP_PID=""
}

# Waits for the program to end with status 0.
expect_clean_exit() {
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
}

# Creates a cgroup for the controller ("memory" or "pids") below this process's own, version 1 or
# 2, and removes it at the end. Sets CGROUP (its folder) and CGROUP_V2 (1 for version 2). Where
# none may be created the test is skipped (exit 77).
make_cgroup() {
  local controller=$1 own parent
  own=$(sed -n "s/^[0-9]*:$controller:\(.*\)\$/\1/p" /proc/self/cgroup | head -n1)
  if [ -n "$own" ] && [ -w "/sys/fs/cgroup/$controller$own" ]; then
    CGROUP="/sys/fs/cgroup/$controller${own%/}/kvistra-e2e-$$"
    CGROUP_V2=0
  else
    own=$(sed -n 's/^0::\(.*\)$/\1/p' /proc/self/cgroup | head -n1)
    parent="/sys/fs/cgroup${own%/}"
    if [ -z "$own" ] || ! grep -qw "$controller" "$parent/cgroup.subtree_control" 2>/dev/null; then
      echo "SKIP: no $controller cgroup this test may create"; exit 77
    fi
    CGROUP="$parent/kvistra-e2e-$$"
    CGROUP_V2=1
  fi
  mkdir "$CGROUP" 2>/dev/null || { echo "SKIP: cannot create a $controller cgroup"; exit 77; }
  # Removed once the program in it has gone (a cgroup with a process in it cannot be).
  trap 'cleanup; for _ in $(seq 50); do rmdir "$CGROUP" 2>/dev/null && break; sleep 0.1; done' EXIT
}

MAIN_TITLE='^ {31}Fractal$'

# Design pixels (96 dpi, 15 twips a pixel) to screen pixels at the scale factor in force.
scaled() { awk -v n="$1" -v s="${QT_SCALE_FACTOR:-1}" 'BEGIN { printf "%d\n", n * s + 0.5 }'; }

# Waits for the two windows of the program just started. Sets main and dialog (their ids), dx and
# dy (the dialog's client origin) and menu (the height of the dialog's menu bar in design pixels:
# its client area below the menu bar is 370 design pixels high).
wait_windows() {
  main=$(wait_window "$MAIN_TITLE")
  dialog=$(wait_window '^Zodirebrot Parametrar$')
  # The window manager may still move the dialog into place: read until two reads agree.
  local geometry="" previous=""
  settled() {
    previous=$geometry
    geometry=$(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ { x = $NF }
      /Absolute upper-left Y/ { y = $NF } /Height:/ { h = $NF } END { print x, y, h }')
    [ -n "$previous" ] && [ "$geometry" = "$previous" ]
  }
  poll settled || fail "the dialog does not come to rest"
  local height
  read -r dx dy height <<<"$geometry"
  menu=$(( $(awk -v h="$height" -v s="${QT_SCALE_FACTOR:-1}" 'BEGIN { printf "%d\n", h / s + 0.5 }') - 370 ))
}

# Clicks at (x, y) design pixels inside the dialog's client area.
click_dialog() {
  xdotool mousemove $((dx + $(scaled "$1"))) $((dy + $(scaled "$2"))) click 1
  sleep 0.2
}

# The dialog's controls, at their places in its design (design pixels of the client area).
# The draw button (Command3D1): where it is, and a click on it.
draw_button_at() { echo $((12 + 124)) $((menu + 320 + 20)); }
press_draw() {
  local x y
  read -r x y < <(draw_button_at)
  click_dialog "$x" "$y"
}
# A colour option: 1 ("Svart / Vit"), 16 ("     16   ") or 256 ("Palette    256", the palette list).
choose_colours() {
  case $1 in
    1) click_dialog $((12 + 8 + 40)) $((menu + 176 + 20 + 8)) ;;
    16) click_dialog $((12 + 8 + 30)) $((menu + 176 + 44 + 7)) ;;
    256) click_dialog $((12 + 116 + 30)) $((menu + 176 + 20 + 8)) ;;
    *) fail "no colour option $1" ;;
  esac
}
# A size option: 300, or user (the option that asks for the size in an input box).
choose_size() {
  case $1 in
    300) click_dialog $((12 + 164 + 20)) $((menu + 100 + 28 + 9)) ;;
    user) click_dialog $((12 + 8 + 40)) $((menu + 100 + 52 + 8)) ;;
    *) fail "no size option $1" ;;
  esac
}
# A zoom option: 2, 4 or 8.
choose_zoom() {
  case $1 in
    2) click_dialog $((12 + 11 + 20)) $((menu + 260 + 28 + 8)) ;;
    4) click_dialog $((12 + 8 + 100 + 10)) $((menu + 260 + 28 + 8)) ;;
    8) click_dialog $((12 + 184 + 20)) $((menu + 260 + 24 + 11)) ;;
    *) fail "no zoom option $1" ;;
  esac
}
# The Julia thumbnail (Image2).
choose_julia() { click_dialog $((100 + 22)) $((menu + 32 + 22)); }

# Answers the input box (titled "Kvistra") with the text and Return.
answer_input() {
  local input
  input=$(wait_window '^Kvistra$')
  sleep 0.3
  xdotool windowfocus --sync "$input" 2>/dev/null || true
  xdotool type -- "$1"
  xdotool key Return
  wait_no_window '^Kvistra$' "the input box is still open"
}

# Waits until the probe finds the expected image on the screen; prints its top-left corner.
# Arguments: what the probe takes after the screenshot.
wait_image() {
  local shot="$WORK/probe.png" deadline=$((SECONDS + WAIT_BOUND))
  until import -window root -depth 8 "$shot" && "$PROBE" "$shot" "$@" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.25
  done
}
