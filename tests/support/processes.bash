# Waiting for the programs the tests start. The sourcing script provides fail().

# True when process $1 is gone or has ended and waits to be reaped (its state is Z): a
# zombie still answers kill -0.
ended() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    [ "$(echo "${stat##*) }" | cut -d' ' -f1)" = Z ]
}

# Waits (at most $2 s, 30 by default) for process $1 to end, and fails unless it ended with
# status 0.
wait_for_end() {
    local status=0 tenths=$((${2:-30} * 10))
    for _ in $(seq "$tenths"); do
        ended "$1" && break
        sleep 0.1
    done
    ended "$1" || fail "process $1 did not end"
    wait "$1" || status=$?
    [ "$status" -eq 0 ] || fail "process $1 ended with status $status"
}
