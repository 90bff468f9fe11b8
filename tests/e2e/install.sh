#!/usr/bin/env bash
# Installs into a temporary prefix and starts the installed launcher from another directory:
# both windows appear and a palette drawing finds its palette file beside the program. Then the
# Debian package builds and holds the expected files.
source "$(dirname "$0")/rig.sh"
BUILD_DIR=${BUILD_DIR:?the build folder}
PROBE=${PROBE:?the probe program}
prefix="$WORK/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/kvistra.desktop" || fail "the desktop entry is not valid"
[ -s "$prefix/share/icons/hicolor/32x32/apps/kvistra.png" ] || fail "no icon"

start_x
mkdir -p "$WORK/elsewhere"
(cd "$WORK/elsewhere" && exec "$prefix/bin/kvistra" >"$WORK/app.log" 2>&1) &
APP_PID=$!
main=$(wait_window "$MAIN_TITLE")
dialog=$(wait_window '^Zodirebrot Parametrar$')
sleep 0.5
menu=$(( $(xdotool getwindowgeometry --shell "$dialog" | sed -n 's/^HEIGHT=//p') - 370 ))
click_in "$dialog" $((12 + 116 + 30)) $((menu + 176 + 20 + 8))    # "Palette    256"
click_in "$dialog" $((12 + 124)) $((menu + 320 + 20))             # the draw button
wait_window '^     [0-9]+  sek$' >/dev/null
if xdotool search --onlyvisible --name '^Kvistra$' >/dev/null 2>&1; then fail "a message box appeared"; fi
PALETTE="$prefix/lib/kvistra/SMOOTH.DIB" wait_image zodire 256 200 -2.5 0.5 -1.5 1.5 >/dev/null \
  || fail "the palette drawing is not on the screen"
click_in "$main" 150 9
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"

# The Debian package.
(cd "$WORK" && cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" >/dev/null) || fail "cpack"
deb=$(ls "$WORK"/kvistra_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/kvistra ./usr/lib/kvistra/Kvistra ./usr/lib/kvistra/libZodire.so ./usr/lib/kvistra/libJulia.so \
         ./usr/lib/kvistra/SMOOTH.DIB ./usr/lib/kvistra/GraaSkal.DIB ./usr/share/applications/kvistra.desktop \
         ./usr/share/icons/hicolor/32x32/apps/kvistra.png; do
  grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6gui6 libqt6core6 libhwy1; do
  grep -q "$d" <<<"$depends" || fail "the package does not depend on $d"
done
echo "install: the installed launcher draws with its palette; package holds every file; depends: $depends"
