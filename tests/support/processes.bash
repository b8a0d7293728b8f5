# Waiting for the programs the tests and the benchmarks start, and their CPU time. fail() is
# harness.bash's unless the sourcing script defined its own.
source "$(dirname "${BASH_SOURCE[0]}")/harness.bash"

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

# The CPU time so far of the processes given, in nanoseconds: the run time of each of their
# threads, the first field of schedstat (the clock ticks of /proc/PID/stat count 10 ms, too
# coarse for a saver's share). A process that has ended meanwhile counts nothing.
cpu_ns() {
    local pid
    for pid in "$@"; do
        cat "/proc/$pid"/task/*/schedstat 2>/dev/null || true
    done | awk '{ns += $1} END {printf "%d\n", ns}'
}
