#!/usr/bin/env bash
# What several lines cost: the time ENGINE takes to reach DEPTH on each bench position, one
# search per position on an emptied 16 MB table, for each MultiPV value; the search's own
# "time" of its last line, summed over the positions.
#   tools/multipv_cost.sh ENGINE [DEPTH] [MULTIPV...]     (defaults: 10, and 1 3 5)
set -euo pipefail
engine=${1:?usage: tools/multipv_cost.sh ENGINE [DEPTH] [MULTIPV...]}
depth=${2:-10}
shift $(($# < 2 ? $# : 2))
values=("$@")
[[ ${#values[@]} -gt 0 ]] || values=(1 3 5)
bench_source=$(dirname "$0")/../src/frontend/bench.cpp
mapfile -t setups < <(grep -o '"\(startpos\|fen \)[^"]*"' "$bench_source" | tr -d '"')

first_total=""
for multipv in "${values[@]}"; do
    coproc ENGINE { "$engine"; }
    echo "uci" >&"${ENGINE[1]}"
    echo "setoption name Hash value 16" >&"${ENGINE[1]}"
    echo "setoption name MultiPV value $multipv" >&"${ENGINE[1]}"
    total=0
    for setup in "${setups[@]}"; do
        printf 'setoption name Clear Hash\nposition %s\ngo depth %s\n' "$setup" "$depth" \
            >&"${ENGINE[1]}"
        last=""
        while read -r line <&"${ENGINE[0]}"; do
            [[ $line == "info depth "*" score "* ]] && last=$line
            [[ $line == bestmove* ]] && break
        done
        time_ms=$(sed -n 's/.* time \([0-9]*\) .*/\1/p' <<<"$last")
        total=$((total + ${time_ms:-0}))
    done
    echo "quit" >&"${ENGINE[1]}"
    wait "$ENGINE_PID" || true
    [[ -n $first_total ]] || first_total=$total
    awk -v k="$multipv" -v t="$total" -v f="$first_total" -v n="${#setups[@]}" -v d="$depth" \
        'BEGIN { printf "MultiPV %3d: %8d ms to depth %d on %d positions (%.2f times MultiPV %s)\n",
                 k, t, d, n, (f > 0 ? t / f : 0), "'"${values[0]}"'" }'
done
