#!/usr/bin/env bash
# The saver and the dialog on a real Wayland compositor, weston's headless backend, read from
# the client's own protocol log (WAYLAND_DEBUG): "gyrelle /s" opens one full-screen surface
# per output, keeps drawing on it and ends quietly on SIGTERM; "gyrelle /c" opens "Settings"
# at its designed size. The headless compositor takes no input and shows no picture, so
# neither is tested here.
source "$(dirname "$0")/lib.bash" "$1"
need_tools weston
unset DISPLAY
export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=gyrelle-test
mkdir -p "$HOME/.config"
printf '50,10,0,2\r\n' >"$HOME/.config/gyrelle.ini" # a pattern every 50 ms

weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 \
    --idle-time=0 --no-config --log="$work/weston.log" &
started+=("$!")
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "weston did not start: $(cat "$work/weston.log")"

# Runs gyrelle with arguments $3... until its protocol log $1 holds $2 surface commits, then
# ends it with SIGTERM; fails unless it ended with status 0 and said nothing but the protocol.
run_until_committed() {
    local log=$1 commits=$2
    shift 2
    WAYLAND_DEBUG=client "$gyrelle" "$@" 2>"$log" &
    last=$!
    started+=("$last")
    for _ in $(seq 150); do
        [ "$(grep -c 'wl_surface@[0-9]*\.commit()' "$log")" -ge "$commits" ] && break
        kill -0 "$last" 2>/dev/null || fail "gyrelle $* ended early: $(grep -v '^\[' "$log")"
        sleep 0.2
    done
    kill -TERM "$last"
    wait_for_end "$last"
    ! grep -v '^\[' "$log" || fail "gyrelle $* said the above"
}

# The object ids of the top-level surfaces titled $2 in log $1.
toplevels() { sed -n "s/.*-> xdg_toplevel@\([0-9]*\)\.set_title(\"$2\")/\1/p" "$1" | sort -u; }

log=$work/saver.log
run_until_committed "$log" 20 /s
outputs=$(grep -c 'wl_output@[0-9]*\.mode(3, 1024, 768' "$log")
savers=$(toplevels "$log" ScreenSaver | wc -l)
[ "$outputs" -eq 1 ] && [ "$savers" -eq "$outputs" ] || fail "$savers surfaces for $outputs outputs"
grep -q "xdg_toplevel@$(toplevels "$log" ScreenSaver)\.set_fullscreen(wl_output@" "$log" ||
    fail "the saver's surface asked for no full screen"
grep -q 'set_window_geometry(0, 0, 1024, 768)' "$log" || fail "the saver's surface is not 1024x768"
[ "$(grep -c 'wl_surface@[0-9]*\.attach(wl_buffer@' "$log")" -ge 5 ] || fail "hardly anything drawn"
echo "saver: one full-screen 1024x768 surface on the one output, drawn on, ended on SIGTERM"

log=$work/dialog.log
# Without the frame Qt draws itself on weston, the window geometry is the dialog's own.
QT_WAYLAND_DISABLE_WINDOWDECORATION=1 run_until_committed "$log" 2 /c
[ "$(toplevels "$log" Settings | wc -l)" -eq 1 ] || fail "no one Settings surface"
grep -qE 'set_window_geometry\([0-9]+, [0-9]+, 491, 268\)' "$log" ||
    fail "Settings is not 491x268: $(grep set_window_geometry "$log" | tail -n1)"
# One size, told to the compositor, so that a tiling one leaves it at its size.
settings=$(toplevels "$log" Settings)
grep -q "xdg_toplevel@$settings\.set_min_size(491, 268)" "$log" &&
    grep -q "xdg_toplevel@$settings\.set_max_size(491, 268)" "$log" ||
    fail "Settings tells no one size: $(grep -E 'set_(min|max)_size' "$log")"
echo "dialog: Settings at 491x268, of that size alone, ended on SIGTERM"
