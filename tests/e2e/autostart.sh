#!/usr/bin/env bash
# The examples in docs/autostart run as a session runs them. Every desktop entry is valid.
# Under X, the xautolock entry's line runs the saver when xautolock locks; a click ends it and
# xautolock goes on. The GNOME entry, against a stand-in of GNOME's idle monitor on a private
# session bus, runs the saver once the idle time reaches the wait, and again only after input.
# Under a headless sway, the config's swayidle line and the Wayland entry run it after a second
# without input; a key ends it, and the next idle second brings it back.
source "$(dirname "$0")/lib.bash" "$1"
source "$(dirname "$0")/../support/sway.bash"
need_tools desktop-file-validate gio gdbus dbus-daemon xautolock xprop pgrep sway swaymsg \
    swayidle wtype unshare /usr/bin/python3
examples=$(cd "$(dirname "$0")/../../docs/autostart" && pwd)

for entry in "$examples"/*.desktop; do
    desktop-file-validate "$entry" || fail "$(basename "$entry") is not a valid desktop entry"
done
echo "every example entry is valid"

# The entries name their programs as a session finds them: on PATH.
mkdir "$work/bin"
ln -s "$gyrelle" "$work/bin/gyrelle"
ln -s "$examples/gyrelle-gnome-idle" "$work/bin/gyrelle-gnome-idle"
export PATH="$work/bin:$PATH"

# Copies example $1 into $work with its text $2 (which it must hold) replaced by $3.
shortened() {
    local text
    text=$(<"$examples/$1")
    [[ $text == *"$2"* ]] || fail "$1 no longer says: $2"
    printf '%s\n' "${text/"$2"/"$3"}" >"$work/$1"
}

parent_of() { awk '/^PPid:/ { print $2 }' "/proc/$1/status"; }
command_of() { tr '\0' ' ' <"/proc/$1/cmdline" | sed 's/ $//'; }

# Waits (at most 30 s) for process $1, not a child of this shell, to end; fails saying $2.
wait_gone() {
    for _ in $(seq 150); do
        ended "$1" && return 0
        sleep 0.2
    done
    fail "$2"
}

# Waits (at most 30 s) for a visible saver window on X, running $2... (when given) once a
# second meanwhile; prints the saver's process, or fails saying $1.
wait_for_x_saver() {
    local why=$1 window i
    shift
    for i in $(seq 150); do
        window=$(xdotool search --onlyvisible --name '^ScreenSaver$' 2>/dev/null | head -n1 || true)
        [ -z "$window" ] || { xdotool getwindowpid "$window"; return 0; }
        [ $# -eq 0 ] || [ $((i % 5)) -ne 1 ] || "$@" 2>/dev/null || true
        sleep 0.2
    done
    fail "no saver window appeared: $why; the session said: $(cat "$work/session.log")"
}

start_x
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

gio launch "$examples/gyrelle-xautolock.desktop" 2>>"$work/session.log"
# xautolock names its process on the root window in four bytes, the lowest first (which xprop
# shows as signed).
locker=
for _ in $(seq 100); do
    locker=$(xprop -root XAUTOLOCK_SEMAPHORE_PID 2>/dev/null | awk -F' = ' '/INTEGER/ {
        n = split($2, b, ", "); pid = 0
        for (i = n; i >= 1; i--) pid = pid * 256 + (b[i] + 256) % 256
        print pid }')
    [ -n "$locker" ] && break
    sleep 0.1
done
[ -n "$locker" ] || fail "the X entry started no xautolock: $(cat "$work/session.log")"
[ "$(command_of "$locker")" = "xautolock -time 10 -locker gyrelle /s" ] ||
    fail "the X entry started $(command_of "$locker")"
# A message sent while xautolock is still starting may be lost: ask again while it runs no
# saver.
lock_now() { pgrep -P "$locker" >/dev/null || xautolock -locknow; }
saver=$(wait_for_x_saver "xautolock told to lock now" lock_now)
shell=$(parent_of "$saver")
if [ "$(parent_of "$shell")" != "$locker" ] || [[ "$(command_of "$shell")" != *"sh -c gyrelle /s" ]]
then
    fail "xautolock did not run the saver: $(command_of "$shell") did"
fi
xdotool click 1
wait_gone "$saver" "a click did not end the saver xautolock ran"
kill -0 "$locker" || fail "xautolock ended with the saver"
kill "$locker"
wait_gone "$locker" "xautolock outlived SIGTERM"
echo "X entry: xautolock runs 'gyrelle /s'; a click ends it, xautolock goes on"

# GNOME's idle monitor as its compositor offers it on the session bus, answering with the idle
# time in $work/idle and noting each answer in $work/looks.
dbus-daemon --session --nofork --address="unix:path=$work/bus" >"$work/bus.log" 2>&1 &
started+=("$!")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
set_idle() { echo "$1" >"$work/idle.new" && mv "$work/idle.new" "$work/idle"; }
set_idle 600000
: >"$work/looks"
/usr/bin/python3 - "$work/idle" "$work/looks" <<'EOF' &
import sys
from gi.repository import Gio, GLib

idle_file, looks_file = sys.argv[1:]
interface = Gio.DBusNodeInfo.new_for_xml("""<node>
  <interface name="org.gnome.Mutter.IdleMonitor">
    <method name="GetIdletime"><arg type="t" direction="out"/></method>
  </interface></node>""").interfaces[0]

def answer(connection, sender, path, interface_name, method, parameters, invocation):
    idle = int(open(idle_file).read())
    with open(looks_file, "a") as looks:
        looks.write(f"{idle}\n")
    invocation.return_value(GLib.Variant("(t)", (idle,)))

bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.register_object("/org/gnome/Mutter/IdleMonitor/Core", interface, answer, None, None)
Gio.bus_own_name_on_connection(bus, "org.gnome.Mutter.IdleMonitor", 0, None, None)
GLib.MainLoop().run()
EOF
started+=("$!")
for _ in $(seq 100); do
    [ "$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.gnome.Mutter.IdleMonitor 2>/dev/null)" = \
        "(true,)" ] && break
    sleep 0.1
done
looks() { wc -l <"$work/looks"; }
# Waits (at most 30 s) for $1 looks at the idle time after the first $2, the last seeing $3
# when given; fails saying $4.
wait_for_looks() {
    for _ in $(seq 150); do
        if [ "$(looks)" -ge $(($2 + $1)) ]; then
            [ -z "$3" ] || [ "$(tail -n1 "$work/looks")" = "$3" ] && return 0
        fi
        sleep 0.2
    done
    fail "$4"
}

shortened gyrelle-gnome.desktop "Exec=gyrelle-gnome-idle 600" "Exec=gyrelle-gnome-idle 600 0.1"
gio launch "$work/gyrelle-gnome.desktop" 2>>"$work/session.log"
saver=$(wait_for_x_saver "idle for the whole wait")
watcher=$(parent_of "$saver")
[[ "$(command_of "$watcher")" == *"gyrelle-gnome-idle 600 0.1" ]] ||
    fail "the saver ran under $(command_of "$watcher")"
xdotool click 1
wait_gone "$saver" "a click did not end the saver"
# Two more looks while still idle: a saver started at the first would hold back the second.
wait_for_looks 2 "$(looks)" "" "the saver came back with no input in between"
set_idle 0
wait_for_looks 1 "$(looks)" 0 "no look at the idle time after input"
set_idle 600000
saver=$(wait_for_x_saver "idle again after input")
[ "$(parent_of "$saver")" = "$watcher" ] || fail "another process ran the second saver"
xdotool click 1
wait_gone "$saver" "a click did not end the second saver"
kill "$watcher"
echo "GNOME entry: the saver at the wait, not again until input and another wait"

stop_x
unset DISPLAY
export QT_QPA_PLATFORM=wayland

stop_sway() {
    kill -TERM "$sway" "$keyboard"
    wait "$sway" "$keyboard" || true
}

# The saver's window under sway as "pid full-screen-mode", if there is one.
sway_saver() {
    swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("name") == "ScreenSaver":
        print(node["pid"], node["fullscreen_mode"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' | head -n1
}

# Waits (at most 30 s) for a full-screen saver of a process other than $1; prints its process.
wait_for_sway_saver() {
    local found
    for _ in $(seq 150); do
        found=$(sway_saver)
        if [ -n "$found" ] && [ "${found% *}" != "${1:-}" ]; then
            [ "${found#* }" = 1 ] || fail "the saver under sway is not full screen"
            echo "${found% *}"
            return 0
        fi
        sleep 0.2
    done
    fail "no saver under sway: $(cat "$work/sway.log")"
}

# Presses a key (at most 30 s) until process $1 ends; fails saying $2.
press_until_gone() {
    for _ in $(seq 150); do
        ended "$1" && return 0
        wtype -k space
        sleep 0.2
    done
    fail "$2"
}

# The saver after a second without input, a key ending it, and the saver again.
idle_key_idle() {
    local first second
    first=$(wait_for_sway_saver)
    press_until_gone "$first" "keys did not end the saver"
    second=$(wait_for_sway_saver "$first")
    press_until_gone "$second" "keys did not end the second saver"
}

if [ "$GYRELLE_E2E_PRIVATE" != shared ]; then
    # sway's own user runs what its config starts: the same private home.
    give_home 1000 "$(password_home "$(id -u)")"
    shortened sway-config "timeout 600 'gyrelle /s'" "timeout 1 'gyrelle /s'"
    start_sway "$work/sway-config" keyboard
    idle_key_idle
    stop_sway
    echo "sway config: swayidle runs the saver when idle, a key ends it, idle brings it back"
fi

shortened gyrelle-swayidle.desktop 'timeout 600 "gyrelle /s"' 'timeout 1 "gyrelle /s"'
start_sway /dev/null keyboard
# swayidle says it has no login session to ask about idle inhibitors: that is not ours.
gio launch "$work/gyrelle-swayidle.desktop" 2>>"$work/session.log"
idle_key_idle
stop_sway
echo "Wayland entry: the same under sway, started as a session starts its entries"
