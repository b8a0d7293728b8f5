#!/usr/bin/env bash
# The installed tree: `cmake --install --strip` of the build into a temporary prefix gives
# both programs, stripped and runnable (a plain install keeps their symbols), a valid desktop entry naming the icon, the icon in every
# size of the hicolor theme, the entry the MATE and Xfce screen savers list with the program
# linked where they look for it, both manual pages and the licence.
# Usage: tests/install/install.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrelle-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
source "$(dirname "$0")/../support/harness.bash"

need_tools desktop-file-validate appstreamcli
cmake --install "$build" --prefix "$work/plain" >"$work/log" 2>&1 || fail "$(cat "$work/log")"
cmake --install "$build" --prefix "$prefix" --strip >"$work/log" 2>&1 || fail "$(cat "$work/log")"

for program in gyrelle gyrelle-render; do
    file="$prefix/bin/$program"
    [ -x "$file" ] || fail "$program not installed"
    ! readelf -S "$file" | grep -qE '\.(symtab|debug_info)' || fail "$program is not stripped"
    readelf -S "$work/plain/bin/$program" | grep -q '\.symtab' || fail "$program stripped unasked"
done
"$prefix/bin/gyrelle-render" --version >/dev/null || fail "installed gyrelle-render does not run"
mkdir -m 700 "$work/runtime"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" "$prefix/bin/gyrelle" /x || fail "installed gyrelle does not run"

entry="$prefix/share/applications/gyrelle.desktop"
desktop-file-validate "$entry" || fail "desktop entry not valid"
grep -qx 'Icon=gyrelle' "$entry" || fail "desktop entry names no icon"
grep -qx 'Exec=gyrelle /c' "$entry" || fail "desktop entry does not open the settings"
grep -q '^Keywords=.*screensaver;' "$entry" || fail "desktop entry has no keywords to be found by"
# What software centres show for it: a build of no release has the test builds' id.
metainfo="$prefix/share/metainfo/invalid.gyrelle.Gyrelle.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/log" 2>&1 || fail "metainfo: $(cat "$work/log")"
grep -q '<launchable type="desktop-id">gyrelle.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not name the settings entry"

saver_entry="$prefix/share/applications/screensavers/gyrelle.desktop"
desktop-file-validate "$saver_entry" >"$work/log" 2>&1 || fail "screen savers' entry: $(cat "$work/log")"
grep -qx 'Exec=gyrelle /s' "$saver_entry" || fail "screen savers' entry does not run the saver"
grep -qx 'Categories=Screensaver;' "$saver_entry" || fail "screen savers' entry not in their category"
[ "$(readlink "$prefix/libexec/xscreensaver/gyrelle")" = ../../bin/gyrelle ] ||
    fail "gyrelle not linked into libexec/xscreensaver"
# Everything installed is in the manifest, the link too, so that removing what it lists
# leaves nothing behind.
grep -qx "$prefix/libexec/xscreensaver/gyrelle" "$build/install_manifest.txt" ||
    fail "the libexec link is not in the install manifest"
for page in man6/gyrelle.6.gz man1/gyrelle-render.1.gz; do
    gzip -t "$prefix/share/man/$page" 2>/dev/null || fail "no $page"
done
grep -q '^Permission is hereby granted' "$prefix/share/doc/gyrelle/LICENSE" || fail "no licence"

for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/gyrelle.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
        fail "no ${size}x${size} icon"
done
grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/gyrelle.svg" || fail "no scalable icon"
echo "installed: $(cd "$prefix" && find . -type f -o -type l | sort | tr '\n' ' ')"
