# shellcheck shell=bash
# What the speed scripts share (compare_builds.sh, compare_speed.sh, compare_perft.sh,
# tactical_speed.sh), sourced by them after they set SCRIPT, their name in messages, and
# define usage.

fail() {
    echo "$SCRIPT: FAIL: $*" >&2
    exit 1
}

# Option parsing: sets the variable named $1 to $3, the value that follows the option $2 in the
# caller's arguments, when it is a whole number (take_number) or there at all (take_value);
# usage otherwise. The caller then shifts past both.
take_number() {
    (($# >= 3)) && [[ $3 =~ ^[0-9]+$ ]] || usage
    printf -v "$1" '%s' "$3"
}
take_value() {
    (($# >= 3)) || usage
    printf -v "$1" '%s' "$3"
}

# Fails unless every argument is an executable file, and unless taskset is there to pin them.
need_executables() {
    local binary
    for binary in "$@"; do
        [[ -x $binary ]] || fail "$binary is not an executable file"
    done
    command -v taskset >/dev/null || fail "taskset is missing (package util-linux)"
}
# The same for commands, each one argument whose words are split on blanks ("node
# tools/wasm/morvek-node.mjs --single"): the first word an executable file or on PATH.
need_commands() {
    local command words
    for command in "$@"; do
        read -r -a words <<<"$command"
        ((${#words[@]} > 0)) || fail "an empty command"
        [[ -x ${words[0]} ]] || command -v "${words[0]}" >/dev/null ||
            fail "${words[0]} is not an executable file"
    done
    need_executables
}

# The path of another engine: Debian puts stockfish and gnuchess in /usr/games, which need not
# be on PATH.
find_peer() {
    command -v "$1" 2>/dev/null || { [[ -x /usr/games/$1 ]] && echo "/usr/games/$1"; } ||
        fail "$1 is missing: apt-get install $1"
}

# The median of the numbers on standard input: the middle one, or the mean of the middle two.
median() {
    sort -n | awk '{ value[NR] = $1 }
        END { if (NR % 2) printf "%d\n", value[(NR + 1) / 2];
              else printf "%.1f\n", (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}
