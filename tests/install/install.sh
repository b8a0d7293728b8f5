#!/usr/bin/env bash
# The installed tree: `cmake --install` of the build into a temporary prefix gives both
# programs, stripped and runnable, a valid desktop entry naming the icon, and the icon in every
# size of the hicolor theme.
# Usage: tests/install/install.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrelle-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v desktop-file-validate >/dev/null ||
    fail "desktop-file-validate is missing (scripts/deps test installs it)"
cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1 || fail "$(cat "$work/log")"

for program in gyrelle gyrelle-render; do
    file="$prefix/bin/$program"
    [ -x "$file" ] || fail "$program not installed"
    ! readelf -S "$file" | grep -qE '\.(symtab|debug_info)' || fail "$program is not stripped"
done
"$prefix/bin/gyrelle-render" --version >/dev/null || fail "installed gyrelle-render does not run"
mkdir -m 700 "$work/runtime"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" "$prefix/bin/gyrelle" /x || fail "installed gyrelle does not run"

entry="$prefix/share/applications/gyrelle.desktop"
desktop-file-validate "$entry" || fail "desktop entry not valid"
grep -qx 'Icon=gyrelle' "$entry" || fail "desktop entry names no icon"
grep -qx 'Exec=gyrelle /c' "$entry" || fail "desktop entry does not open the settings"

for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/gyrelle.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
        fail "no ${size}x${size} icon"
done
grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/gyrelle.svg" || fail "no scalable icon"
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
