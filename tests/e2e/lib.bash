# Shared by the end-to-end tests: a private X server, an empty home, and bounded waits.
# Usage: source lib.bash PATH_TO_GYRELLE
set -euo pipefail

# The per-user lock lives in a fixed place, so each test runs in a mount namespace of its
# own with a private /run (and /run/user/<uid>): parallel tests never see each other's copy,
# nor the user's own saver. Without root, a user namespace maps us to root inside. Where no
# namespace can be had (a container without the right), the tests take turns with the
# machine's own lock folder instead, the one the program picks: /run/user/<uid> when it is
# private, otherwise /tmp/gyrelle-<uid>.
if [ -z "${GYRELLE_E2E_PRIVATE:-}" ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
    if unshare --mount "${as_root[@]}" true 2>/dev/null; then
        export GYRELLE_E2E_PRIVATE=1
        exec unshare --mount --propagation private "${as_root[@]}" bash "$0" "$@"
    fi
    echo "no private mount namespace here (unshare --mount ${as_root[*]}): taking turns" >&2
    export GYRELLE_E2E_PRIVATE=shared
    # -o: the turn is held by flock itself, never by a process the test leaves behind.
    exec flock -o "${TMPDIR:-/tmp}/gyrelle-e2e-$(id -u).turn" bash "$0" "$@"
fi
if [ "$GYRELLE_E2E_PRIVATE" = shared ]; then
    lock_folder="/run/user/$(id -u)"
    if [ ! -d "$lock_folder" ] || [ -L "$lock_folder" ] || [ ! -O "$lock_folder" ] ||
        [ -n "$(find "$lock_folder" -maxdepth 0 -perm /022)" ]; then
        lock_folder="/tmp/gyrelle-$(id -u)"
    fi
    if [ -e "$lock_folder/gyrelle.lock" ] && ! flock -n "$lock_folder/gyrelle.lock" true; then
        echo "FAIL: a saver of this user runs already ($lock_folder/gyrelle.lock)" >&2
        exit 1
    fi
else
    mount -t tmpfs -o mode=755 gyrelle-run /run
    lock_folder="/run/user/$(id -u)"
    mkdir -m 700 -p "$lock_folder"
fi

gyrelle=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrelle-e2e.XXXXXX")
started=()
xvfb=

cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    [ -z "$xvfb" ] || stop_x
    wait || true
    rm -rf "$work"
} 2>/dev/null
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# An empty home, no config home and a runtime folder of our own, so nothing of the user's is
# read or touched and no running saver of the user's counts as a copy.
mkdir -p "$work/home"
mkdir -m 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
unset XDG_CONFIG_HOME

x_screen=640x480x24
source "$(dirname "${BASH_SOURCE[0]}")/../support/x-server.bash"
source "$(dirname "${BASH_SOURCE[0]}")/../support/processes.bash"

# Starts the program in the background; its pid is in $last.
start() {
    "$gyrelle" "$@" &
    last=$!
    started+=("$last")
}

# Waits (at most 30 s) for a visible saver window of process $1; prints its id.
wait_for_window() {
    wait_for_titled_window "$1" ScreenSaver --pid "$1"
}
