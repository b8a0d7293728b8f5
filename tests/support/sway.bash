# A headless sway for the end-to-end tests (which give $work and started). start_sway CONFIG
# [keyboard] starts one on CONFIG in a runtime folder of its own, its pid in $sway; with
# "keyboard", a virtual keyboard too, its pid in $keyboard. sway will not run as root: a user
# namespace makes it an ordinary user, owning what we own.
sway_runs=0
start_sway() {
    sway_runs=$((sway_runs + 1))
    export XDG_RUNTIME_DIR="$work/runtime-$sway_runs"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # sway would take these for its own sockets' names, or nest in the last sway.
    unset SWAYSOCK WAYLAND_DISPLAY
    unshare --user --map-user=1000 --map-group=1000 env WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway --config "$1" >"$work/sway.log" 2>&1 &
    sway=$!
    started+=("$sway")
    SWAYSOCK=
    for _ in $(seq 100); do
        SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null || true)
        [ -n "$SWAYSOCK" ] && [ -S "$XDG_RUNTIME_DIR/wayland-1" ] && break
        sleep 0.1
    done
    [ -n "$SWAYSOCK" ] || fail "sway did not start: $(cat "$work/sway.log")"
    export SWAYSOCK WAYLAND_DISPLAY=wayland-1
    [ "${2:-}" = keyboard ] || return 0
    # A keyboard from the start, as a desk has: a virtual one that appeared only with the key
    # would reach a saver that had not yet taken the keyboard, and the key would be lost.
    wtype -s 600000 &
    keyboard=$!
    started+=("$keyboard")
}
