#!/usr/bin/env bash
# Saves at once from machines sharing a home, in real processes: one writer's clock 15 minutes
# ahead of the file system's (libfaketime), each writer in a pid namespace of its own as another
# machine's would be, then all in this one beside two writers that stopped or sleep in the
# middle of a save, their new files an hour old by their time stamps. No save undoes another's,
# and a save whose new file is taken away says so, naming that file.
# Usage: shared-home.sh path/to/gyrelle_save_writer
set -euo pipefail
source "$(dirname "$0")/../support/harness.bash"
need_tools faketime unshare
writer=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrelle-shared-home.XXXXXX")
holders=()
trap 'for p in "${holders[@]}"; do kill -KILL "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
file=$work/gyrelle.ini
# A sanitizer's runtime wants to be loaded first; libfaketime is.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# Four writers at once, 250 saves each, the first with its clock ahead; each started through
# the command given (a pid namespace of its own), if any.
saves_at_once() {
    local pids=() i status
    for i in 1 2 3 4; do
        local clock=()
        # Time stamps as the file system gives them: libfaketime would shift them too.
        [ "$i" -eq 1 ] && clock=(env NO_FAKE_STAT=1 faketime -f +15m)
        "$@" "${clock[@]}" "$writer" save "$file" 250 "40$i" 2>"$work/said.$i" &
        pids+=($!)
    done
    for i in 1 2 3 4; do
        status=0
        wait "${pids[i - 1]}" || status=$?
        [ "$status" -eq 0 ] || fail "writer $i: $status saves failed: $(cat "$work/said.$i")"
    done
    grep -qx '40[1-4],8,0,1.' "$file" || fail "the file holds $(cat -A "$file")"
}

fail_case="a pid namespace each"
own_namespace=(unshare --pid --fork)
[ "$(id -u)" -eq 0 ] || own_namespace=(unshare --user --map-root-user --pid --fork)
if "${own_namespace[@]}" true 2>/dev/null; then
    saves_at_once "${own_namespace[@]}"
    echo "one clock ahead, a pid namespace each: every save succeeded"
else
    echo "no pid namespace here: the writers of other systems are left out"
fi

fail_case="beside stopped writers"
held=()
for way in STOP sleeping; do
    "$writer" hold "$work" >"$work/held" &
    holders+=($!)
    disown # ended by the trap, unannounced
    for _ in $(seq 100); do
        [ -s "$work/held" ] && break
        sleep 0.1
    done
    name=$(cat "$work/held")
    [ -n "$name" ] || fail "the holding writer made no file"
    [ "$way" = STOP ] && kill -STOP "${holders[-1]}"
    touch -d '-1 hour' "$work/$name"
    held+=("$name")
done
saves_at_once
for name in "${held[@]}"; do
    [ -e "$work/$name" ] || fail "the new file of a writer still running went: $name"
done
echo "one clock ahead, beside stopped and sleeping writers: every save succeeded, theirs kept"

# The new file taken away before it is put in place (the system says so in its place): the
# message names that file, not the settings file, which is there.
fail_case="a new file taken away"
if strace -o /dev/null true 2>/dev/null; then
    status=0
    ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" strace -f -o /dev/null \
        -e trace=rename,renameat,renameat2 -e inject=rename,renameat,renameat2:error=ENOENT \
        "$writer" save "$file" 1 401 2>"$work/said" || status=$?
    said=$(cat "$work/said")
    [ "$status" -eq 1 ] && [[ $said == "$work/.gyrelle-"*".tmp: No such file or directory" ]] ||
        fail "status $status, said: $said"
    echo "a new file taken away: the message names it"
else
    echo "strace cannot trace here (no ptrace): the new file taken away is left out"
fi
