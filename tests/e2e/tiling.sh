#!/usr/bin/env bash
# The settings dialog under a tiling compositor (sway, headless): it floats at its own size,
# 491 x 268 pixels, not stretched over the output with its controls in a corner.
source "$(dirname "$0")/lib.bash" "$1"
need_tools sway swaymsg unshare /usr/bin/python3
unset DISPLAY
# sway will not run as root: a user namespace makes it an ordinary user, owning what we own.
unshare --user --map-user=1000 --map-group=1000 env WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway --config /dev/null \
    >"$work/sway.log" 2>&1 &
started+=("$!")
for _ in $(seq 100); do
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null || true)
    [ -n "$SWAYSOCK" ] && [ -S "$XDG_RUNTIME_DIR/wayland-1" ] && break
    sleep 0.1
done
[ -n "$SWAYSOCK" ] || fail "sway did not start: $(cat "$work/sway.log")"
export SWAYSOCK WAYLAND_DISPLAY=wayland-1 QT_QPA_PLATFORM=wayland

# The container of the window titled "Settings" as "kind width height".
settings_window() {
    swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("name") == "Settings":
        rect = node["window_rect"]
        print(node["type"], rect["width"], rect["height"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

start /c
found=
for _ in $(seq 150); do
    found=$(settings_window)
    [ -n "$found" ] && break
    kill -0 "$last" 2>/dev/null || fail "gyrelle /c ended without showing the dialog"
    sleep 0.2
done
[ "$found" = "floating_con 491 268" ] || fail "under sway the dialog is: ${found:-not there}"
kill -TERM "$last"
wait_for_end "$last"
echo "under sway: the dialog floats at 491x268"
