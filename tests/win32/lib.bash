# Shared by the tests of the real gyrelle.scr under Wine: a private X server, the Wine
# prefix the run made once, and bounded waits.
# Usage: source lib.bash PATH_TO_GYRELLE_SCR
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/harness.bash"
scr=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrelle-wine.XXXXXX")
started=()
xvfb=
undo=() # commands that put the shared prefix back as it was, run at the end

# Ends what this test started, by process id: closing an X window would leave the Wine
# process alive, holding its mutex.
cleanup() {
    local pid command
    for command in "${undo[@]}"; do
        eval "$command" || true
    done
    for pid in "${started[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    # With no pid, wait would wait for every child, the X server among them.
    [ ${#started[@]} -eq 0 ] || wait "${started[@]}" 2>/dev/null || true
    # Only these tests use this prefix, one at a time: the next starts on a fresh desktop.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    [ -z "$xvfb" ] || stop_x
    rm -rf "$work"
} 2>/dev/null
trap cleanup EXIT

need_tools wine Xvfb xdotool import convert

# A prefix of their own, beside the core tests' one: a Wine program started with no display
# (as those tests are) would otherwise own the prefix's desktop, and no window of ours would
# reach the X server.
export WINEPREFIX=${WINEPREFIX:-$here/../../build/windows/wine}.e2e
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$here/wine-prefix" "$WINEPREFIX"
ini="$WINEPREFIX/drive_c/windows/gyrelle.ini"

x_screen=800x600x24
source "$(dirname "${BASH_SOURCE[0]}")/../support/x-server.bash"
source "$(dirname "${BASH_SOURCE[0]}")/../support/processes.bash"

# Starts gyrelle.scr with the given arguments in the background; its pid is in $last.
start() {
    wine "$scr" "$@" &
    last=$!
    started+=("$last")
}

# Waits (at most 30 s) for a visible window titled $2 of process $1; prints its id. Wine's
# windows are not known by the process id of the wine command.
wait_for_window() {
    wait_for_titled_window "$1" "$2"
}

# Fails unless process $1 still shows its window titled $2 after $3 seconds. The window is
# what tells: it goes at once, while Wine takes a second more to end the process.
expect_showing_for() {
    sleep "$3"
    kill -0 "$1" 2>/dev/null || fail "process $1 ended too soon"
    xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1 || fail "\"$2\" went too soon"
}

# The settings file's bytes, line ends shown as \r and \n.
settings_file() {
    [ -f "$ini" ] || { echo "(no file)"; return; }
    od -An -c "$ini" | tr -d ' \n'
}

expect_file() {
    local got
    got=$(settings_file)
    [ "$got" = "$1" ] || fail "settings file holds $got, expected $1"
}
