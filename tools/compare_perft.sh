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

usage() {
    echo "usage: $0 [--depth N] [--runs N] [--core N] MORVEK..." >&2
    exit 2
}
fail() {
    echo "compare_perft: FAIL: $*" >&2
    exit 1
}

DEPTH=7
RUNS=3
CORE=3
engines=()
while (($# > 0)); do
    case $1 in
    --depth | --runs | --core)
        if (($# < 2)) || [[ ! $2 =~ ^[0-9]+$ ]]; then usage; fi
        case $1 in
        --depth) DEPTH=$2 ;;
        --runs) RUNS=$2 ;;
        --core) CORE=$2 ;;
        esac
        shift
        ;;
    -h | --help) usage ;;
    *) engines+=("$1") ;;
    esac
    shift
done
((${#engines[@]} >= 1 && DEPTH >= 1 && RUNS >= 1)) || usage
for binary in "${engines[@]}"; do
    [[ -x $binary ]] || fail "$binary is not an executable file"
done
STOCKFISH=$(command -v stockfish || echo /usr/games/stockfish)
[[ -x $STOCKFISH ]] || fail "stockfish is missing: apt-get install stockfish"
command -v taskset >/dev/null || fail "taskset is missing (package util-linux)"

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

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
        else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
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
