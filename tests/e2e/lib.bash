# Shared by the end-to-end tests: a private X server, an empty home, and bounded waits.
# Usage: source lib.bash PATH_TO_GYRELLE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/private-home.bash"

# The per-user lock lives in a fixed place, the home the password database gives, so each
# test runs in a mount namespace of its own whose password file names a private home (and
# whose /run is private): parallel tests never see each other's copy, nor the user's own
# saver. Where no namespace can be had, the tests take turns with the machine's own lock.
if [ -z "${GYRELLE_E2E_PRIVATE:-}" ]; then
    # A host name of its own too, which a test may change.
    if private_namespace --uts; then
        # "mapped": root only in name, with no other user to become.
        export GYRELLE_E2E_PRIVATE=1
        [ "$(id -u)" -eq 0 ] || GYRELLE_E2E_PRIVATE=mapped
        exec "${private_namespace[@]}" bash "$0" "$@"
    fi
    echo "no private mount namespace here (${private_namespace[*]}): taking turns" >&2
    export GYRELLE_E2E_PRIVATE=shared
    # -o: the turn is held by flock itself, never by a process the test leaves behind.
    exec flock -o "${TMPDIR:-/tmp}/gyrelle-e2e-$(id -u).turn" bash "$0" "$@"
fi

[ "$GYRELLE_E2E_PRIVATE" = shared ] || private_home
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

# Where the program keeps its lock: the file named after this machine in that home.
lock_file=$(home_lock_file)
[ "$GYRELLE_E2E_PRIVATE" != shared ] || fail_if_locked "end it first"

# An empty home, no config home and a runtime folder of our own, so nothing of the user's is
# read or touched.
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
