#!/usr/bin/env bash
# The settings dialog under a tiling compositor (sway, headless): it floats at its own size,
# 491 x 268 pixels, not stretched over the output with its controls in a corner.
source "$(dirname "$0")/lib.bash" "$1"
source "$(dirname "$0")/../support/sway.bash"
need_tools sway swaymsg unshare /usr/bin/python3
unset DISPLAY
start_sway /dev/null
export QT_QPA_PLATFORM=wayland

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
