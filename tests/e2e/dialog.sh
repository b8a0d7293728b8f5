#!/usr/bin/env bash
# The real program on a private X server: "gyrelle /c", a click on "Save and Exit", and the
# settings file must hold the dialog's opening values.
# Usage: tests/e2e/dialog.sh path/to/gyrelle
source "$(dirname "$0")/lib.bash" "$1"
start_x 1024x768x24
unset QT_QPA_PLATFORM
settings="$HOME/.config/gyrelle.ini"

start /c
window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Settings$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$last" 2>/dev/null || fail "gyrelle /c ended without showing the dialog"
    sleep 0.2
done
[ -n "$window" ] || fail "no Settings window"

# A dialog of one size, which the window manager is told (minimum = maximum), so that a tiling
# one leaves it at its size: 491 x 268 pixels.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'minimum size: 491 by 268' <<<"$hints" && grep -q 'maximum size: 491 by 268' <<<"$hints" ||
    fail "the window manager is not told one size: $hints"

# "Save and Exit" is 24, 24 pixels into the window and 121 x 33 pixels large.
xdotool mousemove --window "$window" 84 40 click 1
wait_for_end "$last"

[ -f "$settings" ] || fail "no settings file at $settings"
printf '401,8,,\r\n' >"$work/expected"
cmp -s "$work/expected" "$settings" || fail "settings file holds $(od -c "$settings")"
echo "dialog e2e: $settings holds 401,8,,"
