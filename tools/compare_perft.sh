#!/usr/bin/env bash
# perft from the start position of Morvek builds beside Debian's Stockfish ("go perft"), run
# alternately on one pinned core, RUNS times each. Both count the last ply without making its
# moves. Each run is timed from outside, start-up included, so that the engines are timed alike
# (Stockfish prints no time of its own). Fails when the leaf counts differ; otherwise prints each
# engine's median time and its ratio to Stockfish's (above 1: faster than Stockfish).
#
#   tools/compare_perft.sh [--depth N] [--runs N] [--core N] MORVEK...
#
# Defaults: depth 7, 3 runs, core 3.
set -euo pipefail

SCRIPT=compare_perft
usage() {
    echo "usage: $0 [--depth N] [--runs N] [--core N] MORVEK..." >&2
    exit 2
}
source "$(dirname "$0")/speed_common.sh"

DEPTH=7
RUNS=3
CORE=3
engines=()
while (($# > 0)); do
    case $1 in
    --depth) take_number DEPTH "$@" && shift 2 ;;
    --runs) take_number RUNS "$@" && shift 2 ;;
    --core) take_number CORE "$@" && shift 2 ;;
    -h | --help) usage ;;
    *) engines+=("$1") && shift ;;
    esac
done
((${#engines[@]} >= 1 && DEPTH >= 1 && RUNS >= 1)) || usage
need_executables "${engines[@]}"
STOCKFISH=$(find_peer stockfish)

milliseconds_now() { date +%s%3N; }

# "LEAVES MILLISECONDS" of one run.
run_morvek() {
    local start end last
    start=$(milliseconds_now)
    last=$(taskset -c "$CORE" "$1" perft "$DEPTH" | tail -n 1)
    end=$(milliseconds_now)
    [[ $last =~ ^nodes\ ([0-9]+)\ time ]] || fail "unexpected last line of $1 perft: $last"
    echo "${BASH_REMATCH[1]} $((end - start))"
}
run_stockfish() {
    local start end output
    start=$(milliseconds_now)
    # "go perft" runs to its end before the next command is read
    output=$(printf 'go perft %d\nquit\n' "$DEPTH" | taskset -c "$CORE" "$STOCKFISH")
    end=$(milliseconds_now)
    [[ $output =~ Nodes\ searched:\ ([0-9]+) ]] || fail "stockfish printed no node count"
    echo "${BASH_REMATCH[1]} $((end - start))"
}

names=("stockfish" "${engines[@]}")
declare -A times
leaves=""
echo "perft $DEPTH from the start position, $RUNS runs each, alternating, on core $CORE"
for ((run = 1; run <= RUNS; run++)); do
    for name in "${names[@]}"; do
        if [[ $name == stockfish ]]; then
            read -r counted ms < <(run_stockfish)
        else
            read -r counted ms < <(run_morvek "$name")
        fi
        [[ -z $leaves ]] && leaves=$counted
        [[ $counted == "$leaves" ]] || fail "$name counted $counted leaves, another $leaves"
        times[$name]+="$ms"$'\n'
        printf 'run %d  %-40s leaves %s  %s ms\n' "$run" "$name" "$counted" "$ms"
    done
done
echo
stockfish_median=$(printf '%s' "${times[stockfish]}" | median)
for name in "${names[@]}"; do
    m=$(printf '%s' "${times[$name]}" | median)
    awk -v n="$name" -v m="$m" -v s="$stockfish_median" \
        'BEGIN { printf "%-40s median %8s ms  stockfish/this %.3f\n", n, m, s / m }'
done
