#!/usr/bin/env bash
# Starts a Windows engine under Wine many times, several starts at once under one persistent Wine
# server, and counts the starts that fail: no "uciok" and "readyok", or an exit code other than 0.
# Each failure is kept in DIR/failures.txt with Wine's messages. Measures how often Wine itself
# fails to start a program, with and without address-space randomisation.
#
#   tools/wine_starts.sh [--no-aslr] [--loops K] [--starts N] [--out DIR] ENGINE.exe
set -euo pipefail

wrap=()
loops=4
starts=1000
out=build/wine-starts
while (($# > 1)); do
    case $1 in
    --no-aslr) wrap=(setarch -R) ;;
    --loops) loops=$2 && shift ;;
    --starts) starts=$2 && shift ;;
    --out) out=$2 && shift ;;
    *) break ;;
    esac
    shift
done
if (($# != 1)) || [[ ! -f $1 ]]; then
    echo "usage: tools/wine_starts.sh [--no-aslr] [--loops K] [--starts N] [--out DIR] ENGINE.exe" >&2
    exit 2
fi
engine=$(realpath "$1")
mkdir -p "$out"
out=$(realpath "$out")
rm -f "$out"/failures.txt "$out"/loop-*.count

export WINEPREFIX=${WINEPREFIX:-$out/wine-prefix}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$WINEPREFIX"
# One server for every start, so that no start meets a server that is ending.
wineserver --persistent </dev/null >"$out/wine.log" 2>&1
wineboot --init </dev/null >>"$out/wine.log" 2>&1
trap 'wineserver --kill </dev/null >/dev/null 2>&1 || true; wineserver --wait </dev/null >/dev/null 2>&1 || true' EXIT

loop() { # loop number
    local k=$1 failed=0 answer code
    for ((i = 1; i <= starts; i++)); do
        code=0
        answer=$(printf 'uci\nisready\nquit\n' |
            timeout 60 "${wrap[@]}" wine "$engine" 2>"$out/stderr-$k.txt") || code=$?
        if ((code != 0)) || [[ $answer != *uciok* || $answer != *readyok* ]]; then
            failed=$((failed + 1))
            {
                echo "loop $k, start $i: exit code $code, $(date +%T)"
                echo "$answer"
                cat "$out/stderr-$k.txt"
            } >>"$out/failures.txt"
        fi
    done
    echo "$failed" >"$out/loop-$k.count"
}

for ((k = 1; k <= loops; k++)); do loop "$k" & done
wait
failed=$(awk '{ n += $1 } END { print n + 0 }' "$out"/loop-*.count)
echo "wine_starts: $((loops * starts)) starts${wrap[*]:+ with ${wrap[*]}}, $failed failed"
if ((failed > 0)); then echo "wine_starts: the failures are in $out/failures.txt"; fi
