#!/usr/bin/env bash
# Writes the section-6 manual page of an engine build: help2man makes it from the engine's
# --help and --version, and the UCI options come from the engine's own answer to "uci", so the
# page lists exactly the options of the build it documents.
#
#   tools/dist/manpage.sh ENGINE OUTPUT [EMULATOR...]
set -euo pipefail
engine=${1:?usage: tools/dist/manpage.sh ENGINE OUTPUT}
output=${2:?usage: tools/dist/manpage.sh ENGINE OUTPUT}
command -v help2man >/dev/null || { echo "manpage: help2man is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# roff: a backslash doubled, and a leading dot or quote kept from being read as a request
roff() { sed -e 's/\\/\\\\/g' -e "s/^[.']/\\\\\\&&/" <<<"$1"; }

{
    echo '[UCI OPTIONS]'
    echo 'A GUI sets these with'
    echo '.B setoption name'
    echo '.I NAME'
    echo '.B value'
    echo '.IR VALUE ;'
    echo 'names are matched exactly, letter case included, and a spin value outside its range'
    echo 'is taken as the nearer end.'
    options=0
    while IFS= read -r line; do
        line=${line%$'\r'}
        [[ $line =~ ^option\ name\ (.+)\ type\ ([a-z]+)(\ default\ (.*))?$ ]] || continue
        name=${BASH_REMATCH[1]} type=${BASH_REMATCH[2]} rest=${BASH_REMATCH[4]}
        echo '.TP'
        echo ".B $(roff "$name")"
        if [[ $type == spin && $rest =~ ^(.*)\ min\ (-?[0-9]+)\ max\ (-?[0-9]+)$ ]]; then
            roff "spin, default ${BASH_REMATCH[1]}, from ${BASH_REMATCH[2]} to ${BASH_REMATCH[3]}"
        elif [[ -n $rest ]]; then
            roff "$type, default $rest"
        else
            roff "$type"
        fi
        options=$((options + 1))
    done < <(printf 'uci\nquit\n' | "$engine")
    ((options > 0)) || { echo "manpage: $engine listed no UCI options" >&2; exit 1; }
    echo '[ANALYSE OPTIONS]'
    echo 'The options of'
    echo '.BR "morvek analyse" ,'
    echo 'from its own'
    echo '.BR --help :'
    while IFS= read -r line; do
        line=${line%$'\r'}
        [[ $line =~ ^\ +(--[a-z]+)(\ [A-Z/]+)?\ \ +(.+)$ ]] || continue
        echo '.TP'
        echo ".B $(roff "${BASH_REMATCH[1]}")${BASH_REMATCH[2]:+ \"${BASH_REMATCH[2]# }\"}"
        roff "${BASH_REMATCH[3]}"
    done < <("$engine" analyse --help)
    echo '[SEE ALSO]'
    echo '.BR polyglot (6),'
    echo '.BR xboard (6),'
    echo '.BR scid (1).'
    echo 'The protocol behaviour of every command and option is in docs/protocol.md of the'
    echo 'source tree.'
} >"$work/include"

help2man --section=6 --no-info --no-discard-stderr --name="UCI chess engine" \
    --include="$work/include" --output="$work/page" "$engine"
# NAME gives the command, as whatis and apropos list it, not the name --version prints
sed -i '/^\.SH NAME$/{n;s/^Morvek \\-/morvek \\-/}' "$work/page"
mv "$work/page" "$output"
