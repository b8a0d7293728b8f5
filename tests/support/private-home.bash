# The saver's per-user lock for the scripts that run the real program: where it is, and a mount
# namespace of its own whose password file names a private home (and whose /run is private),
# where a saver has locks of its own, so another saver of this user neither ends it nor is
# ended by it. fail() is harness.bash's unless the sourcing script defined its own.
source "$(dirname "${BASH_SOURCE[0]}")/harness.bash"

# The home of user $1 in the password database.
password_home() {
    getent passwd "$1" | cut -d: -f6
}

# The lock's file name for host name $1: letters, digits, '.' and '-' as they are, every other
# byte as '_' and two hex digits, '_' alone for no name.
lock_name() {
    local LC_ALL=C host=$1 name='' i c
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

# The lock in this user's home named after this machine.
home_lock_file() {
    echo "$(password_home "$(id -u)")/$(lock_name "$(uname -n)")"
}

# Fails when a saver of this user holds its lock in the home or in the machine's runtime
# folder; $* says why that matters.
fail_if_locked() {
    local file
    for file in "$(home_lock_file)" "/run/user/$(id -u)/gyrelle.lock"; do
        if [ -e "$file" ] && ! flock -n "$file" true; then
            fail "a saver of this user runs already (it holds $file): $*"
        fi
    done
}

# Sets the array private_namespace to the command that runs a program in a mount namespace of
# its own (and of the further unshare options given), as root there: without root, a user
# namespace maps us to root inside. False where none can be had (a container without the
# right).
private_namespace() {
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
    private_namespace=(unshare --mount --propagation private "${as_root[@]}" "$@")
    "${private_namespace[@]}" true 2>/dev/null
}

# Makes $2 the home of user $1 in this namespace's password file (a line is added for a user
# it lacks). The copy goes to /run: private_home makes it private first.
give_home() {
    local copy program='$3 == user { $6 = home; found = 1 } { print }
        END { if (!found) print "u" user, "x", user, user, "", home, "/bin/sh" }'
    copy=$(mktemp /run/passwd.XXXXXX)
    awk -F: -v OFS=: -v user="$1" -v home="$2" "$program" /etc/passwd >"$copy"
    chmod 644 "$copy"
    mount --bind "$copy" /etc/passwd
    [ "$(password_home "$1")" = "$2" ] || fail "the home of user $1 is not $2 in the password file"
}

# In a namespace of private_namespace's: an empty /run of its own (no runtime folder, and
# none of the machine's locks), and in it /run/gyrelle-home, this user's home from now on.
private_home() {
    mount -t tmpfs -o mode=755 gyrelle-run /run || fail "no private /run could be mounted"
    mkdir -m 700 /run/gyrelle-home || fail "no home could be made in the private /run"
    give_home "$(id -u)" /run/gyrelle-home
}
