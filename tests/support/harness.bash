# What the scripts that test and measure the real programs share: how they fail, and the check
# for the tools they need. A script may set fail_case, named in each failure, or define fail()
# before it sources this, to say failures its own way.

declare -F fail >/dev/null || fail() {
    echo "FAIL${fail_case:+ ($fail_case)}: $*" >&2
    exit 1
}

# Fails, naming it, at the first of the commands given that is not installed.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps test installs it)"
    done
}
