#!/usr/bin/env bash
# Another program's window taking the focus from the saver, under real window managers and
# under none: the saver is gone before a key can be typed into that window, hidden under its
# own, and every key typed then is counted there (by xev), none lost to the saver's windows.
source "$(dirname "$0")/lib.bash" "$1"
need_tools xev xprop openbox xfwm4 dbus-daemon dbus-send
# A session bus of the test's own (xfwm4 keeps its settings behind one), so that nothing
# starts one that outlives the test (D-Bus's autolaunch); what the bus starts ends with it.
dbus-daemon --session --fork --address="unix:path=$work/bus" --print-pid=3 3>"$work/bus.pid"
bus=$(cat "$work/bus.pid")
started+=("$bus")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" NO_AT_BRIDGE=1
# A minute between ticks. Input cuts the wait for the tick that ends the saver to 2010 ms; the
# loss of the focus waits for no tick, so the saver must be gone well before that.
mkdir -p "$HOME/.config"
printf '60000,10,0,1\r\n' >"$HOME/.config/gyrelle.ini"
sooner_than_a_tick_ms=1500

# Starts window manager $1 (none: no window manager) and waits until it manages the screen.
start_window_manager() {
    case $1 in
    none) return 0 ;;
    openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 & ;;
    esac
    started+=("$!")
    for _ in $(seq 150); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.2
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
        fail "$1 did not start: $(cat "$work/wm.log")"
    # xfwm4's settings daemon, which the bus started: it ends with the case, before it can
    # write into the home as the test removes it.
    local settings
    settings=$(bus_name_owner org.xfce.Xfconf)
    [ -z "$settings" ] || started+=("$settings")
}

# The process that owns name $1 on the test's bus; nothing when none does.
bus_name_owner() {
    dbus-send --session --dest=org.freedesktop.DBus --print-reply=literal /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null |
        awk '{ print $2 }' || true
}

# Opens xev's window, which logs every key it receives; its id in $counter.
open_counter() {
    xev -geometry 200x100+10+10 -event keyboard >"$work/keys.log" 2>&1 &
    started+=("$!")
    counter=$(wait_for_titled_window "$!" "Event Tester")
}

keys_counted() {
    grep -c '^KeyPress event' "$work/keys.log" || true
}

# How the other window takes the focus: it opens (a window manager focuses a new window), a
# taskbar activates it (_NET_ACTIVE_WINDOW), or, with no window manager, its program sets it.
take_focus() {
    case $1 in
    opens) open_counter ;;
    activated) xdotool windowactivate "$counter" ;;
    focused) xdotool windowfocus "$counter" ;;
    esac
}

# Fails unless process $1 and its windows are gone within $2 ms.
expect_gone_within() {
    local deadline=$(($(date +%s%3N) + $2))
    until ended "$1"; do
        [ "$(date +%s%3N)" -lt "$deadline" ] || fail "the saver still runs $2 ms on"
        sleep 0.05
    done
    wait_for_end "$1"
    ! xdotool search --onlyvisible --name '^ScreenSaver$' >/dev/null 2>&1 ||
        fail "a saver window is still shown"
}

# Ends what a case started (the saver has ended and been waited for), and waits until it
# has gone, the processes that are no children of the test's too.
end_case() {
    local pid
    for pid in "${started[@]}"; do
        [ "$pid" = "$saver" ] || [ "$pid" = "$bus" ] || kill -KILL "$pid" 2>/dev/null || true
    done
    wait "${started[@]}" 2>/dev/null || true
    for pid in "${started[@]}"; do
        [ "$pid" = "$bus" ] && continue
        for _ in $(seq 100); do
            ended "$pid" && break
            sleep 0.1
        done
    done
    started=("$bus")
    stop_x
}

typed=(a s d f j k l semicolon)
for case in "openbox opens" "openbox activated" "xfwm4 opens" "xfwm4 activated" "none focused"; do
    read -r wm way <<<"$case"
    fail_case="$wm, the other window $way"
    start_x 800x600x24
    start_window_manager "$wm"
    [ "$way" = opens ] || open_counter
    start /s
    saver=$last
    wait_for_focus "$(wait_for_window "$saver")"
    take_focus "$way"
    wait_for_focus "$counter"
    expect_gone_within "$saver" "$sooner_than_a_tick_ms"
    [ "$(keys_counted)" -eq 0 ] || fail "keys reached the other window before any was typed"
    xdotool key "${typed[@]}"
    for _ in $(seq 50); do
        [ "$(keys_counted)" -ge "${#typed[@]}" ] && break
        sleep 0.2
    done
    [ "$(keys_counted)" -eq "${#typed[@]}" ] ||
        fail "the other window counted $(keys_counted) of the ${#typed[@]} keys typed"
    echo "$fail_case: the saver went at once; ${#typed[@]} of ${#typed[@]} keys reached that window"
    end_case
done
