#!/usr/bin/env bash
# The real program on a private X server: "gyrelle /c", a click on "Save and Exit", and the
# settings file must hold the dialog's opening values.
# Usage: tests/e2e/dialog.sh path/to/gyrelle
set -euo pipefail
program=$(realpath "$1")

work=$(mktemp -d)
xvfb_pid=
gyrelle_pid=
cleanup() {
    [ -z "$gyrelle_pid" ] || kill "$gyrelle_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "dialog e2e: $*" >&2
    exit 1
}

# Bounded polling: runs "$@" until it succeeds, for at most about 20 seconds.
eventually() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The X server picks a free display number itself and writes it to the given descriptor.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
eventually test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

mkdir "$work/home"
export HOME="$work/home"
unset XDG_CONFIG_HOME
unset QT_QPA_PLATFORM
settings="$HOME/.config/gyrelle.ini"

"$program" /c >"$work/gyrelle.log" 2>&1 &
gyrelle_pid=$!

window=
find_window() { window=$(xdotool search --onlyvisible --name '^Settings$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
eventually find_window || fail "no Settings window: $(cat "$work/gyrelle.log")"

# "Save and Exit" is 24, 24 pixels into the window and 121 x 33 pixels large.
xdotool mousemove --window "$window" 84 40 click 1

process_ended() { ! kill -0 "$gyrelle_pid" 2>/dev/null; }
eventually process_ended || fail "gyrelle did not end after Save and Exit"
status=0
wait "$gyrelle_pid" || status=$?
gyrelle_pid=
[ "$status" -eq 0 ] || fail "gyrelle ended with status $status: $(cat "$work/gyrelle.log")"

[ -f "$settings" ] || fail "no settings file at $settings"
printf '401,8,,\r\n' >"$work/expected"
cmp -s "$work/expected" "$settings" || fail "settings file holds $(od -c "$settings")"
echo "dialog e2e: $settings holds 401,8,,"
