# Shared by the end-to-end tests: a private X server, an empty home, and bounded waits.
# Usage: source lib.bash PATH_TO_GYRELLE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/harness.bash"

# The per-user lock lives in a fixed place, the home the password database gives, so each
# test runs in a mount namespace of its own whose password file names a private home (and
# whose /run is private): parallel tests never see each other's copy, nor the user's own
# saver. Without root, a user namespace maps us to root inside. Where no namespace can be had
# (a container without the right), the tests take turns with the machine's own lock instead.
if [ -z "${GYRELLE_E2E_PRIVATE:-}" ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
    if unshare --mount --uts "${as_root[@]}" true 2>/dev/null; then
        # "mapped": root only in name, with no other user to become.
        export GYRELLE_E2E_PRIVATE=1
        [ "${#as_root[@]}" -eq 0 ] || GYRELLE_E2E_PRIVATE=mapped
        # A host name of its own too, which a test may change.
        exec unshare --mount --uts --propagation private "${as_root[@]}" bash "$0" "$@"
    fi
    echo "no private mount namespace here (unshare --mount ${as_root[*]}): taking turns" >&2
    export GYRELLE_E2E_PRIVATE=shared
    # -o: the turn is held by flock itself, never by a process the test leaves behind.
    exec flock -o "${TMPDIR:-/tmp}/gyrelle-e2e-$(id -u).turn" bash "$0" "$@"
fi

# The home of user $1 in the password database.
password_home() {
    getent passwd "$1" | cut -d: -f6
}

# Makes $2 the home of user $1 in this namespace's password file (a line is added for a user
# it lacks).
give_home() {
    local copy program='$3 == user { $6 = home; found = 1 } { print }
        END { if (!found) print "u" user, "x", user, user, "", home, "/bin/sh" }'
    copy=$(mktemp /run/passwd.XXXXXX)
    awk -F: -v OFS=: -v user="$1" -v home="$2" "$program" /etc/passwd >"$copy"
    chmod 644 "$copy"
    mount --bind "$copy" /etc/passwd
    [ "$(password_home "$1")" = "$2" ] || fail "the home of user $1 is not $2 in the password file"
}

if [ "$GYRELLE_E2E_PRIVATE" != shared ]; then
    mount -t tmpfs -o mode=755 gyrelle-run /run
    mkdir -m 700 /run/gyrelle-home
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

[ "$GYRELLE_E2E_PRIVATE" = shared ] || give_home "$(id -u)" /run/gyrelle-home
# The lock's file name for host name $1: letters, digits, '.' and '-' as they are, every other
# byte as '_' and two hex digits, '_' alone for no name.
lock_name() {
    local LC_ALL=C host=$1 name= i c
    [ -n "$host" ] || name=_
    for ((i = 0; i < ${#host}; i++)); do
        c=${host:i:1}
        case $c in
        [A-Za-z0-9.-]) name+=$c ;;
        *) name+=$(printf '_%02x' "'$c") ;;
        esac
    done
    printf '.gyrelle-%s.lock' "$name"
}
# Where the program keeps its lock: the file named after this machine in that home.
lock_file="$(password_home "$(id -u)")/$(lock_name "$(uname -n)")"
if [ "$GYRELLE_E2E_PRIVATE" = shared ] && [ -e "$lock_file" ] && ! flock -n "$lock_file" true; then
    fail "a saver of this user runs already ($lock_file)"
fi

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
