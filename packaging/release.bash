# Reads packaging/release.env, the release metadata, by the rule cmake/Release.cmake reads it
# by, and says whether it names a release. Sourced by scripts/package and
# packaging/debian/generate.

release_names=(GYRELLE_VERSION GYRELLE_MAINTAINER GYRELLE_HOMEPAGE GYRELLE_BUGS GYRELLE_APP_ID)
# Who a test build names: an address at a domain that cannot exist (RFC 2606's .invalid), so
# that no one is named who did not agree and no mail reaches a stranger.
release_test_maintainer="Gyrelle test build <test-build@gyrelle.invalid>"
# The AppStream id of a test build: under the same domain that cannot exist (cmake/Release.cmake
# gives builds it too).
release_test_app_id="invalid.gyrelle.Gyrelle"

# release_read FILE: sets the variables of release_names from FILE, or says what is wrong
# with it on stderr and returns 1.
release_read() {
    local file=$1 line
    local blank='^[[:space:]]*(#|$)' entry='^([A-Z_]+)="([^"$`\\]*)"$'
    unset "${release_names[@]}"
    while IFS= read -r line || [ -n "$line" ]; do
        [[ $line =~ $blank ]] && continue
        if [[ ! $line =~ $entry ]] ||
            [[ " ${release_names[*]} " != *" ${BASH_REMATCH[1]} "* ]]; then
            echo "$file: not one of ${release_names[*]} as NAME=\"value\": $line" >&2
            return 1
        fi
        printf -v "${BASH_REMATCH[1]}" '%s' "${BASH_REMATCH[2]}"
    done <"$file"
    local name
    for name in "${release_names[@]}"; do
        [ -v "$name" ] || { echo "$file: no $name" >&2 && return 1; }
    done
    [[ $GYRELLE_VERSION =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] ||
        { echo "$file: GYRELLE_VERSION is not MAJOR.MINOR.PATCH" >&2 && return 1; }
}

# Whether a mail or web host is one of those reserved for tests and examples.
release_reserved_host() {
    [[ ${1,,} =~ (^|\.)(invalid|example|test|localhost|localdomain)$ ||
        ${1,,} =~ (^|\.)example\.(com|net|org)$ ]]
}

# release_fit FILE: whether the metadata read from FILE names a release; if not, says what it
# lacks on stderr.
release_fit() {
    local problems
    problems=$(release_problems)
    [ -n "$problems" ] || return 0
    printf '%s names no release:\n%s\n%s\n' "$1" "$problems" \
        "Set them there, or make a test build with GYRELLE_TEST_BUILD=1." >&2
    return 1
}

# release_problems: what the metadata read lacks for a release, a line each; none if it is
# fit for one.
release_problems() {
    local mail='[^@<>[:space:]]+@([^@<>[:space:]]+\.[^@<>[:space:].]+)'
    local person="^[^<>[:space:]][^<>]*[^<>[:space:]] <$mail>\$" mailto="^mailto:$mail\$"
    local web='^https://([^/[:space:]]+)(/[^[:space:]]*)?$'
    release_check GYRELLE_MAINTAINER '"Full Name <address>"' "$person"
    release_check GYRELLE_HOMEPAGE 'an https:// address' "$web"
    release_check GYRELLE_BUGS 'an https:// or mailto: address' "$web" "$mailto"
    release_app_id_problems
}

# release_app_id_problems: says so when GYRELLE_APP_ID is no reverse-DNS name, or is under a
# domain reserved for tests.
release_app_id_problems() {
    local rdns='^[a-z][a-z0-9-]*(\.[A-Za-z0-9_-]+)+$'
    if [[ ! $GYRELLE_APP_ID =~ $rdns ]] || [[ $GYRELLE_APP_ID != *.*.* ]]; then
        echo "GYRELLE_APP_ID is not a reverse-DNS name such as org.example.Gyrelle"
        return 0
    fi
    local labels host= label
    IFS=. read -ra labels <<<"$GYRELLE_APP_ID"
    for label in "${labels[@]:0:${#labels[@]}-1}"; do
        host=$label${host:+.$host}
    done
    ! release_reserved_host "$host" || echo "GYRELLE_APP_ID is under $host, a domain for tests"
}

# release_check NAME WHAT PATTERN...: says so when the variable NAME matches no PATTERN, or
# names a host reserved for tests (the PATTERN's first group).
release_check() {
    local name=$1 what=$2 pattern
    shift 2
    for pattern in "$@"; do
        if [[ ${!name} =~ $pattern ]]; then
            local host=${BASH_REMATCH[1]}
            ! release_reserved_host "$host" || echo "$name is at $host, a domain for tests"
            return 0
        fi
    done
    echo "$name is not $what"
}
