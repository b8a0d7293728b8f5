#!/usr/bin/env bash
# A save counts as done only once the new file and then its folder are flushed to disk: the
# system calls of one real save, watched with strace, come in that order.
# Usage: durability.sh path/to/gyrelle_core_tests
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/gyrelle-durability.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! strace -o "$work/probe" true 2>/dev/null; then
    echo "strace cannot trace here (no ptrace)"
    exit 77
fi
# LeakSanitizer cannot run under ptrace; the other builds' tests look for leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 -o "$work/calls" \
    "$1" --gtest_filter=SettingsFile.SavedUnsetValuesReadBackUnchanged >/dev/null
# The first save: its new file opened (fd), flushed, renamed; then the folder opened and flushed.
awk '
    /openat\(.*\.gyrelle-[0-9a-f-]+\.tmp", O_WRONLY\|O_CREAT\|O_EXCL/ && !file {
        file = $NF; step = "opened"; next }
    file && step == "opened" && $0 ~ "fsync\\(" file "\\)" { step = "flushed"; next }
    file && step == "flushed" && /rename/ && /\.gyrelle-/ { step = "renamed"; next }
    step == "renamed" && /O_DIRECTORY/ { folder = $NF; step = "folder"; next }
    step == "folder" && $0 ~ "fsync\\(" folder "\\)" { step = "done"; exit }
    END { print "reached: " (step ? step : "nothing"); exit step == "done" ? 0 : 1 }
' "$work/calls" || { grep -E 'gyrelle|fsync|O_DIRECTORY' "$work/calls" | head -20; exit 1; }
