#!/usr/bin/env bash
# Installs into a temporary prefix and starts the installed launcher from another directory:
# both windows appear and a palette drawing finds its palette file beside the program. Then the
# Debian package builds, holds the expected files and passes lintian, the desktop entry and the
# AppStream metadata validate, and the launcher answers --version and --help without a display.
source "$(dirname "$0")/rig.sh"
BUILD_DIR=${BUILD_DIR:?the build folder}
PROBE=${PROBE:?the probe program}
prefix="$WORK/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/org.kvistra.Kvistra.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/org.kvistra.Kvistra.metainfo.xml" \
  || fail "the AppStream metadata is not valid"
for side in 32 48 128 256; do
  icon="$prefix/share/icons/hicolor/${side}x${side}/apps/kvistra.png"
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${side}x${side}" ] || fail "no ${side} x ${side} icon"
done
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/kvistra" --version) \
  || fail "--version without a display failed"
expected="Kvistra $(sed -n 's/^project(Kvistra VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")"
[ "$version" = "$expected" ] || fail "--version printed '$version', not '$expected'"
usage=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/kvistra" --help) \
  || fail "--help without a display failed"
grep -q -- '--version' <<<"$usage" && grep -q '^Användning: kvistra' <<<"$usage" \
  || fail "--help is not the Swedish usage: $usage"

start_x
mkdir -p "$WORK/elsewhere"
(cd "$WORK/elsewhere" && exec "$prefix/bin/kvistra" >"$WORK/app.log" 2>&1) &
APP_PID=$!
wait_windows
choose_colours 256    # "Palette    256"
press_draw             # the draw button
wait_window '^     [0-9]+  sek$' >/dev/null
if xdotool search --onlyvisible --name '^Kvistra$' >/dev/null 2>&1; then fail "a message box appeared"; fi
PALETTE="$prefix/libexec/kvistra/SMOOTH.DIB" wait_image zodire 256 200 -2.5 0.5 -1.5 1.5 >/dev/null \
  || fail "the palette drawing is not on the screen"
click_in "$main" 150 9
expect_clean_exit

# The Debian package.
(cd "$WORK" && cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" >/dev/null) || fail "cpack"
deb=$(ls "$WORK"/kvistra_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/kvistra ./usr/libexec/kvistra/Kvistra ./usr/libexec/kvistra/libZodire.so \
         ./usr/libexec/kvistra/libJulia.so ./usr/libexec/kvistra/SMOOTH.DIB ./usr/libexec/kvistra/GraaSkal.DIB \
         ./usr/share/applications/org.kvistra.Kvistra.desktop ./usr/share/metainfo/org.kvistra.Kvistra.metainfo.xml \
         ./usr/share/icons/hicolor/32x32/apps/kvistra.png ./usr/share/icons/hicolor/256x256/apps/kvistra.png \
         ./usr/share/man/man1/kvistra.1.gz ./usr/share/doc/kvistra/copyright ./usr/share/doc/kvistra/changelog.gz; do
  grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6gui6 libqt6core6 libhwy1 fonts-liberation2 qt6-translations-l10n; do
  grep -q "$d" <<<"$depends" || fail "the package does not depend on $d"
done
# lintian judges the package as Debian does: nothing at error or warning level, and no hardening
# finding at any level.
findings=$(lintian -I --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: |hardening' || true)
[ -z "$findings" ] || fail "lintian: $findings"
dpkg-deb -x "$deb" "$WORK/unpacked"
bash "$(dirname "$0")/../../scripts/check_hardening.sh" "$WORK/unpacked/usr/libexec/kvistra" >"$WORK/hardening.log" \
  || fail "the packaged binaries are not hardened: $(cat "$WORK/hardening.log")"
zcat "$prefix/share/man/man1/kvistra.1.gz" | grep -q 'libexec/kvistra' \
  || fail "the manual page does not name the program directory"
echo "install: the installed launcher draws with its palette; package holds every file; depends: $depends"
